#pragma once

#include "db/database.h"
#include "grid_localizer.h"
#include "language_dispatcher.h"

#include <QObject>
#include <QStringList>

// The library's data module: the one database component through which every statement of the
// library runs ("Data_Base"), the language dispatcher and the grid's localiser.
class TDataModule_Library : public QObject {
    Q_OBJECT

public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    // The parameter list the component starts with, until the host's session replaces it.
    static QStringList DesignTimeParams();

    // Loads the grid localiser from "traducaodevexpress.ini" in the running program's folder,
    // when the file exists.
    void DataModuleCreate();
    // After the component opened a connection of its own: the application role, the language
    // settings and the company of DEFAULT COMPANY.
    void Database1AfterConnect(db::Database& database);

    db::Database Database1;
    LanguageDispatcher siLangDispatcher_Main;
    GridLocalizer cxLocalizer;

private:
    void ConnectFromInstallationSettings(db::Database& database);
};

// The one instance, created with the library's other global objects.
extern TDataModule_Library* DataModule_Library;
