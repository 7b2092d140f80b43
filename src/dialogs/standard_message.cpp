/*
 * Builds a fixed-size, always-on-top message dialog whose three buttons each close it with their
 * QMessageBox result. ExibeMensagemPadrao shows it with only Ok visible. The error sound plays
 * from showEvent, so DisparaSomErro must be set before exec, as ExibeMensagemPadrao does.
 */
#include "dialogs/standard_message.h"

#include "common/exception_guard.h"
#include "dialogs/error_sound.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setFixedSize(710, 295);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    pnlMsg->setGeometry(0, 0, 710, 295);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setGeometry(12, 12, 682, 242);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    // Plain text, so any markup in a message is shown literally.
    lblMsg->setTextFormat(Qt::PlainText);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(19);
    font.setBold(true);
    lblMsg->setFont(font);
    QPalette palette = lblMsg->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    lblMsg->setPalette(palette);

    // Each button ends exec with its result; for example, btnNao makes exec return
    // QMessageBox::No.
    auto makeButton = [this](const QString& name, int x, int result) {
        auto* b = new QPushButton(pnlMsg);
        b->setObjectName(name);
        b->setGeometry(x, 259, 137, 28);
        connect(b, &QPushButton::clicked, this, guard([this, result] { done(result); }));
        return b;
    };
    btnSim = makeButton(QStringLiteral("btnSim"), 142, QMessageBox::Yes);
    btnOk = makeButton(QStringLiteral("btnOk"), 286, QMessageBox::Ok);
    btnNao = makeButton(QStringLiteral("btnNao"), 430, QMessageBox::No);
    // Ok is the default for Enter, and Yes and No do not take over Enter when they get focus.
    btnSim->setAutoDefault(false);
    btnNao->setAutoDefault(false);
    btnOk->setDefault(true);
    retranslate();
}

void TF_MensagemPadrao::retranslate() {
    setWindowTitle(tr("Mensagem"));
    btnSim->setText(tr("&Sim"));
    btnOk->setText(tr("Ok"));
    btnNao->setText(tr("&Não"));
}

void TF_MensagemPadrao::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

void TF_MensagemPadrao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    guarded([this] {
        if (DisparaSomErro)
            TocaSomErro();
    });
}

void ExibeMensagemPadrao(const QString& text, int fontSize, bool playErrorSound) {
    // The dialog has no parent; the unique_ptr deletes it when this function returns.
    auto form = std::make_unique<TF_MensagemPadrao>();
    QFont font = form->lblMsg->font();
    // A size of 0 or less keeps the 19-pixel font set in the constructor.
    if (fontSize > 0)
        font.setPointSize(fontSize);
    form->lblMsg->setFont(font);
    // Messages break their lines with CR, CR LF or LF; the label breaks only at LF.
    QString lines = text.trimmed();
    // CR LF is replaced first, so it becomes one break rather than two.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    form->lblMsg->setText(lines);
    form->DisparaSomErro = playErrorSound;
    form->btnSim->hide();
    form->btnNao->hide();
    form->btnOk->show();
    form->btnOk->setFocus();
    form->exec();
}
