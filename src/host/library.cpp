#include "library.h"

#include "common/exception_guard.h"
#include "common/installation_settings.h"
#include "common/print_lock.h"
#include "common/u_korva.h"
#include "console/production_console.h"
#include "data_module.h"
#include "db/datetime.h"
#include "db/format.h"
#include "db/postgres_backend.h"
#include "db/query.h"
#include "dialogs/dialog_service.h"
#include "dialogs/error_dialog.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/pesquisa_global5.h"
#include "dialogs/pesquisa_global5_report.h"

#include <QApplication>
#include <QPointer>
#include <cmath>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;

namespace {

QApplication* ownApplication = nullptr;

template <typename T> void freeGlobal(T*& variable) {
    T* object = variable;
    variable = nullptr;
    delete object;
}

} // namespace

bool RelogioDivergente(double servidor, double local) {
    // Compared in whole seconds, the server clock's resolution: the local time is cut to the
    // second as the server's is, so that exactly three hours apart is accepted both ways.
    constexpr qint64 limite = 3 * 3600; // 0.125 day
    const qint64 s = std::llround(servidor * 86400.0);
    const qint64 l = qint64(std::floor(local * 86400.0 + 1e-6));
    return s - limite > l || s + limite < l;
}

void LibraryLoad() {
    // The print lock exists from the library's load on.
    PrintLock();
    // Boxes are real dialogs of the library's windows.
    useWidgetDialogsByDefault();
    // The library's short date format; numbers keep the decimal comma.
    db::FormatSettings format = db::formatSettings();
    format.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    db::setFormatSettings(format);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        EnsureLibraryObjects();
}

void EnsureLibraryObjects() {
    if (!QCoreApplication::instance()) {
        // A host without an application object of its own: the library makes one.
        static int argc = 1;
        static char name[] = "producao_automatizada";
        static char* argv[] = {name, nullptr};
        ownApplication = new QApplication(argc, argv);
    }
    if (DataModule_Library)
        return;
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library;
}

QString LeParametrosSessao() {
    db::Query q(QStringLiteral("data_base"));
    q.SetSQL(QStringLiteral(
        "select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    q.Open();
    QStringList lines;
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("name")).AsString();
        name.remove(QStringLiteral("*BDE*"));
        lines.append(name + QLatin1Char('=') + q.FieldByName(QStringLiteral("c_value")).AsString());
    }
    const QString text = lines.join(QLatin1Char('\n'));
    q.SetSQL(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    q.ExecSQL();
    return text;
}

namespace {
// The host's session as the installation says it is: a server's connection or the embedded
// engine's handle.
void AdoptHostSession(db::Database& database, void* hostHandle) {
    if (db::IsPostgresUri(connectionSettings().serverName))
        database.AdoptPostgres(static_cast<pg_conn*>(hostHandle));
    else
        database.AdoptHandle(static_cast<sqlite3*>(hostHandle));
}
} // namespace

void LibraryDBSync(void* hostHandle) {
    EnsureLibraryObjects();
    setExceptionHandler([](QObject* sender, const QString& message) {
        if (F_Erro)
            F_Erro->Translate(sender, message);
    });
    db::Database& database = DataModule_Library->Database1;
    database.Close();
    AdoptHostSession(database, hostHandle);
    const QString parameters = LeParametrosSessao();
    database.Close();
    database.SetParams(parameters.isEmpty() ? QStringList() : parameters.split(QLatin1Char('\n')));
    AdoptHostSession(database, hostHandle);
    bool ok = false;
    int language = database.Param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        language = 1;
    DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(language);
}

void LibraryOpenConsole(bool modal) {
    EnsureLibraryObjects();
    // Every call makes a new console (it becomes F_ProducaoAutomatizada); until it is shown it
    // is released here whatever happens.
    std::unique_ptr<TF_ProducaoAutomatizada> console(new TF_ProducaoAutomatizada);
    const double servidor = DataHoraServidor();
    const double local = db::nowDateTimeNumber();
    if (modal) {
        if (RelogioDivergente(servidor, local)) {
            DialogService::current().messageBox(TextoRelogioDivergente(), QString(),
                                                DialogService::Warning, DialogService::Ok);
            return;
        }
        // Returns when the operator closed it; it releases itself on close.
        QPointer<TF_ProducaoAutomatizada> watched(console.release());
        watched->ExibeModal();
        delete watched.data();
        return;
    }
    // It releases itself when the operator closes it.
    console.release()->show();
}

void LibraryExit() {
    // Consoles the host left open go first: their threads are stopped and waited for, and they
    // are destroyed while the library's code is still loaded.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        TF_ProducaoAutomatizada::FechaTodos();
    setExceptionHandler({});
    freeGlobal(F_PesquisaGlobal);
    freeGlobal(F_PesquisaGlobal2);
    freeGlobal(F_PesquisaGlobal5);
    freeGlobal(F_PesquisaGlobal5Report);
    freeGlobal(F_Erro);
    freeGlobal(DataModule_Library);
    // The application object the library made for a host without one goes with the library.
    if (ownApplication) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete ownApplication;
        ownApplication = nullptr;
    }
}
