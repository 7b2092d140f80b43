/*
 * Answers the plug-in's dialogs when no operator is present, drives the console for the --restart
 * and --start options, and turns SIGTERM and SIGINT into a call on the event loop. OperadorAusente
 * filters every Show event in the application and answers each top-level dialog once its own loop
 * runs. MarcaReinicio and IniciaLinha find the visible console by object name and act on its
 * widgets, so they need the console already shown. EncerraComSinais uses a pipe so the signal
 * handler only writes a byte and the real shutdown runs in the Qt loop.
 */
#include "unattended.h"

#include "db/database.h"
#include "db/query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A message box gives its main text only; any other window joins its visible, non-blank labels and
// the text of its visible editors, one part per line.
QString TextoDaJanela(QWidget* janela) {
    if (auto* caixa = qobject_cast<QMessageBox*>(janela))
        return caixa->text();
    QStringList partes;
    for (QLabel* rotulo : janela->findChildren<QLabel*>()) {
        if (rotulo->isVisibleTo(janela) && !rotulo->text().trimmed().isEmpty())
            partes << rotulo->text();
    }
    for (QPlainTextEdit* texto : janela->findChildren<QPlainTextEdit*>()) {
        if (texto->isVisibleTo(janela))
            partes << texto->toPlainText();
    }
    for (QTextEdit* texto : janela->findChildren<QTextEdit*>()) {
        if (texto->isVisibleTo(janela))
            partes << texto->toPlainText();
    }
    return partes.join(QLatin1Char('\n'));
}

// Message boxes try the default button, then the escape button, then the first button; other
// dialogs take a visible, enabled push button marked default, else the first such one, else null.
QAbstractButton* BotaoPadrao(QWidget* janela) {
    if (auto* caixa = qobject_cast<QMessageBox*>(janela)) {
        if (QAbstractButton* b = caixa->defaultButton())
            return b;
        if (QAbstractButton* b = caixa->escapeButton())
            return b;
        const QList<QAbstractButton*> botoes = caixa->buttons();
        return botoes.isEmpty() ? nullptr : botoes.first();
    }
    QAbstractButton* primeiro = nullptr;
    for (QPushButton* b : janela->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(janela) || !b->isEnabled())
            continue;
        if (b->isDefault())
            return b;
        if (!primeiro)
            primeiro = b;
    }
    return primeiro;
}

// Both ends stay -1 until EncerraComSinais opens the pipe.
int sinalPipe[2] = {-1, -1};

// Only write() runs here, since it is allowed in a signal handler; the byte's value is never read,
// and a failed write is ignored.
void AoSinal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(sinalPipe[1], &c, 1);
}

} // namespace

OperadorAusente::OperadorAusente(QObject* parent) : QObject(parent) {
    // Installed on the application, so Show events from every widget reach eventFilter.
    qApp->installEventFilter(this);
}

bool OperadorAusente::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* janela = qobject_cast<QDialog*>(watched);
        if (janela && janela->isWindow()) {
            // Answered once the dialog's own loop runs.
            QPointer<QDialog> alvo(janela);
            // The zero timer lets exec() start first; the QPointer skips a dialog destroyed
            // meanwhile, and one already hidden is left alone.
            QTimer::singleShot(0, this, [this, alvo] {
                if (alvo && alvo->isVisible())
                    Responde(alvo);
            });
        }
    }
    // The event is never consumed, so the dialog still shows normally.
    return QObject::eventFilter(watched, event);
}

void OperadorAusente::Responde(QWidget* janela) {
    QTextStream err(stderr);
    err << "erp-host: [" << janela->windowTitle() << "] " << TextoDaJanela(janela) << "\n";
    err.flush();
    // Without any button the dialog is rejected, as pressing Escape would do.
    if (QAbstractButton* botao = BotaoPadrao(janela))
        botao->click();
    else if (auto* dialogo = qobject_cast<QDialog*>(janela))
        dialogo->reject();
}

namespace {

QWidget* ConsoleAberto() {
    QWidget* console = nullptr;
    // With several visible matches, the last one in the list wins.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_ProducaoAutomatizada") && w->isVisible())
            console = w;
    }
    return console;
}

} // namespace

bool MarcaReinicio() {
    QWidget* console = ConsoleAberto();
    auto* caixa =
        console ? console->findChild<QCheckBox*>(QStringLiteral("cbReiniciaThread")) : nullptr;
    if (!caixa) {
        QTextStream(stderr) << "erp-host: --restart: no console is open\n";
        return false;
    }
    caixa->setChecked(true);
    return true;
}

bool IniciaLinha(db::Database& database, int linha) {
    QTextStream err(stderr);
    QWidget* console = ConsoleAberto();
    if (!console) {
        err << "erp-host: --start: no console is open\n";
        return false;
    }
    db::Query q(database.Name());
    q.SetSQL(QStringLiteral("SELECT descricao FROM korva_pcp.linha_producao "
                            "WHERE id_linha_producao = :linha"));
    q.ParamByName(QStringLiteral("linha")).SetAsInteger(linha);
    q.Open();
    const QVariant descricao =
        q.Eof() || q.Fields(0).IsNull() ? QVariant() : QVariant(q.Fields(0).AsString());
    auto* lista = console->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
    // A missing description, a missing combo box or a text not in its list all give -1.
    const int indice = lista && !descricao.isNull() ? lista->findText(descricao.toString()) : -1;
    if (indice < 0) {
        err << "erp-host: --start: line " << linha << " is not in the console's list\n";
        return false;
    }
    lista->setCurrentIndex(indice);
    // setCurrentIndex does not emit activated, so it is emitted here as an operator's choice
    // would, letting the console react to the selection.
    emit lista->activated(indice);
    auto* iniciar = console->findChild<QToolButton*>(QStringLiteral("btnInicio"));
    // The button's parent must be enabled as well, because a disabled parent leaves the button
    // unclickable for a real operator.
    if (!iniciar || !iniciar->isEnabled() || !iniciar->parentWidget()->isEnabled()) {
        err << "erp-host: --start: the console cannot start line " << linha << "\n";
        return false;
    }
    iniciar->click();
    return true;
}

void EncerraComSinais(std::function<void()> encerra) {
    // If the pipe cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::pipe2(sinalPipe, O_CLOEXEC) != 0)
        return;
    auto* notificador = new QSocketNotifier(sinalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notificador, &QSocketNotifier::activated, qApp,
                     [encerra = std::move(encerra)] {
                         char c = 0;
                         [[maybe_unused]] const ssize_t n = ::read(sinalPipe[0], &c, 1);
                         QTextStream(stderr) << "erp-host: ending on a signal\n";
                         encerra();
                     });
    struct sigaction acao {};
    acao.sa_handler = AoSinal;
    sigemptyset(&acao.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts instead of failing them with
    // EINTR.
    acao.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &acao, nullptr);
    sigaction(SIGINT, &acao, nullptr);
}
