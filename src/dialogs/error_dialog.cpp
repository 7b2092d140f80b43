/*
 * Builds the frameless, fixed-size error dialog and turns an exception's message into the text the
 * user reads. Translate handles an accounting integration failure with the inconsistency form. Any
 * other message goes to the database function pkg_erro.mensagem_erro for its wording; the raw text
 * is kept in sMensagemTecnica and the window is shown modally. The context menu of Memo1 copies
 * both texts to the clipboard through InformacoesTecnicas. Enter, Return or the OK button accept
 * the dialog.
 */
#include "dialogs/error_dialog.h"

#include "common/exception_guard.h"
#include "db/database_error.h"
#include "db/query.h"
#include "dialogs/accounting_inconsistency_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <memory>

namespace {

const QString dataBase = QStringLiteral("Data_Base");

// Painted once, at the fixed window size: a pale blue to white vertical gradient with a one-pixel
// navy frame. The rect is shrunk by one so the right and bottom edges fall inside the pixmap.
QPixmap background(const QSize& size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xEE, 0xF2, 0xFA));
    g.setColorAt(1, Qt::white);
    p.fillRect(pixmap.rect(), g);
    p.setPen(QColor(0x1F, 0x3A, 0x70));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

// Runs a block that returns no rows on the Data_Base connection.
void execute(const QString& block) {
    db::Query q(dataBase);
    q.SetSQL(block);
    q.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(479, 208);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 covers the whole dialog as its background. It is created first, so the widgets
    // created later stack above it.
    Image1->setGeometry(rect());
    Image1->setPixmap(background(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 20, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(80, 16, 383, 140);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, QColor(Qt::darkBlue));
    // A transparent base and an unfilled viewport let Image1's gradient show through the read-only
    // text.
    memo.setColor(QPalette::Base, Qt::transparent);
    Memo1->setPalette(memo);
    Memo1->viewport()->setAutoFillBackground(false);
    QFont memoFont = Memo1->font();
    memoFont.setPointSize(10);
    Memo1->setFont(memoFont);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(383, 166, 80, 28);
    SpeedButton1->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));

    PopupMenu = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu->addAction(QString());
    Fechar1 = PopupMenu->addAction(QString());
    // The action is also added to the dialog with window context, so Return and Enter close the
    // dialog without the menu being open.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            guard([this](const QPoint& pos) { PopupMenu->popup(Memo1->mapToGlobal(pos)); }));

    connect(SpeedButton1, &QToolButton::clicked, this, guard([this] { accept(); }));
    connect(Fechar1, &QAction::triggered, this, guard([this] { accept(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guard([this] { Copiarinformaestcnicas1Click(); }));
    retranslate();
}

void TF_Erro::retranslate() {
    setWindowTitle(tr("Erro"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

void TF_Erro::Translate(QObject* sender, const std::exception& e) {
    // A database error supplies its own message; any other exception supplies what(), read as
    // UTF-8.
    if (auto* dbError = dynamic_cast<const db::DatabaseError*>(&e))
        Translate(sender, dbError->message());
    else
        Translate(sender, QString::fromUtf8(e.what()));
}

void TF_Erro::Translate(QObject*, const QString& message) {
    // The accounting failure is recognised only by this marker. It skips the database wording,
    // leaves sMensagemTecnica unchanged and never shows this dialog.
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        accountingFailure();
        return;
    }
    // Stored before the lookup, so the technical text is kept even when the lookup fails.
    sMensagemTecnica = message;
    {
        db::Query q(dataBase);
        // The raw message is the function's only parameter; its result is read through the column
        // alias mensagem.
        q.SetSQL(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.ParamByName(QStringLiteral("1")).SetAsString(message);
        q.Open();
        Memo1->setPlainText(q.FieldByName(QStringLiteral("mensagem")).AsString());
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    SpeedButton1->setFocus();
    exec();
}

void TF_Erro::accountingFailure() {
    // The inconsistencies are recorded before the form below reopens its query.
    execute(QStringLiteral("BEGIN") +
            QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
            QStringLiteral("END;"));
    auto clear = [] {
        execute(QStringLiteral("BEGIN") +
                QStringLiteral("  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                QStringLiteral("  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                QStringLiteral("END;"));
    };
    // On any exception the records are cleared and the same exception is rethrown; on success they
    // are cleared after the form closes.
    try {
        auto form = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
        form->Reabrir();
        // The form is shown only when its query found rows.
        if (!form->Q_Inconsistencia.IsEmpty())
            form->exec();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        clear();
        std::rethrow_exception(failure);
    }
    clear();
}

QString TF_Erro::InformacoesTecnicas() const {
    const QString crlf = QStringLiteral("\r\n");
    // Line breaks inside the texts as CR LF too.
    auto windowsLines = [&](QString text) {
        // Pairs are collapsed first so they are not doubled: "a\r\nb\nc" becomes "a\nb\nc", then
        // "a\r\nb\r\nc".
        text.replace(crlf, QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), crlf);
        return text;
    };
    // The header, the displayed text, a blank line, the second header and the technical text, each
    // ended by CR LF.
    return QStringLiteral("****** Mensagem Exibida ******") + crlf +
           windowsLines(Memo1->toPlainText()) + crlf + crlf +
           QStringLiteral("****** Mensagem Técnica ******") + crlf +
           windowsLines(sMensagemTecnica) + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(InformacoesTecnicas());
}
