// The library's windows in the three languages of the dispatcher, and the state of the
// translation files kept in the repository.

#include "common/dialog_service.h"
#include "console/production_console.h"
#include "console/readings_grid_model.h"
#include "dialogs/base_form.h"
#include "dialogs/error_dialog.h"
#include "dialogs/pesquisa_global.h"
#include "dialogs/pesquisa_global2.h"
#include "dialogs/preview.h"
#include "dialogs/search_dialog.h"
#include "dialogs/standard_message.h"
#include "host/language_dispatcher.h"
#include "peripherals/port_routines.h"
#include "recording_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>

// Qt Test class that switches languages through a LanguageDispatcher and reads back the texts of
// the library's windows, then checks the repository's translation source files. Qt Test runs init
// before and cleanup after every test function and every data row, so each row works with a
// dispatcher object of its own.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    // A new dispatcher for each row; cleanup destroys it, so no row reuses the dispatcher object
    // of another.
    void init() { dispatcher_ = std::make_unique<LanguageDispatcher>(); }
    void cleanup() { dispatcher_.reset(); }
    void windowTexts_data();
    void windowTexts();
    void openWindowsFollowTheLanguage_data();
    void openWindowsFollowTheLanguage();
    void startButtonSurvivesALanguageChange();
    void everyEntryIsTranslated_data();
    void everyEntryIsTranslated();

private:
    // Owned by the fixture; null between rows.
    std::unique_ptr<LanguageDispatcher> dispatcher_;
};

// One row per language id as the dispatcher numbers them here: 1 Portuguese, 2 Spanish, 3 English.
// The nine expected strings line up by index with the nine comparisons in windowTexts.
void TestTranslations::windowTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected");
    // Console label, console start button, readings grid heading, error table title; search
    // dialog button; preview tool tips; standard message button; a button of Qt's own dialogs.
    QTest::newRow("Spanish") << 2
                             << QStringList{"Línea de producción",
                                            "Iniciar",
                                            "Peso bruto",
                                            "Tabla de errores del PLC / ERP",
                                            "&Cancelar",
                                            "Imprimir el informe",
                                            "Primera página",
                                            "&Sí",
                                            "&Sí"};
    // English, id 3: the only row whose detour language in windowTexts is Spanish.
    QTest::newRow("English") << 3 << QStringList{"Production Line",
                                                 "Start",
                                                 "Gross Weight",
                                                 "PLC / ERP Error Table",
                                                 "&Cancel",
                                                 "Print the report",
                                                 "First page",
                                                 "&Yes",
                                                 "&Yes"};
    // Portuguese, the source language, is reached from English, so this row checks that the texts
    // return to the source strings after a translation was active.
    QTest::newRow("Portuguese") << 1
                                << QStringList{"Linha de Produção",
                                               "Iniciar",
                                               "Peso Bruto",
                                               "Tabela de Erros do PLC / ERP",
                                               "&Cancela",
                                               "Imprimir o relatório",
                                               "Primeira página",
                                               "&Sim",
                                               "&Sim"};
}

// The windows are built after the language is set, so this test covers the texts a window gets at
// construction; openWindowsFollowTheLanguage covers windows that already exist.
void TestTranslations::windowTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    // Every row switches from another language: the earlier one's translations must go.
    dispatcher_->SetActiveLanguage(language == 3 ? 2 : 3);
    dispatcher_->SetActiveLanguage(language);
    // The dispatcher must report the id just set, not the detour.
    QCOMPARE(dispatcher_->ActiveLanguage(), language);

    TF_ProducaoAutomatizada console;
    TSearchDialog search;
    TF_Preview preview;
    TF_MensagemPadrao message;
    QCOMPARE(console.Label1->text(), expected.at(0));
    QCOMPARE(console.btnInicio->text(), expected.at(1));
    // Section 4 of the readings grid's horizontal header, display role: the gross weight heading.
    QCOMPARE(console.cxGrid1->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
             expected.at(2));
    // The error report's title is read from its document name.
    QCOMPARE(console.ppRListError.documentName(), expected.at(3));
    QCOMPARE(search.B_Cancela->text(), expected.at(4));
    QCOMPARE(preview.B_Imprime->toolTip(), expected.at(5));
    QCOMPARE(preview.SpeedButton3->toolTip(), expected.at(6));
    QCOMPARE(message.btnSim->text(), expected.at(7));
    // The "&Yes" of Qt's own "QPlatformTheme" context: the active language must also reach the
    // translations Qt uses for its standard dialog buttons.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), expected.at(8));
}

// Thirteen expected strings, in the order openWindowsFollowTheLanguage builds its list: seven
// window texts, the warning's caption and text as recorded, then four console texts. In Portuguese
// the operator and the word-search mode differ ("Contendo", "Conteúdo") while Spanish and English
// use one word for both, so each comes from its own entry.
void TestTranslations::openWindowsFollowTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected");
    // Search dialog button, first operator and word-search mode; error dialog menu item; base
    // form exit button; standard message button; preview tool tip; a peripherals' warning
    // (caption and text); console label, status line, readings grid heading and error table
    // title.
    QTest::newRow("Spanish") << 2
                             << QStringList{"&Cancelar",
                                            "Contiene",
                                            "Contiene",
                                            "Cerrar",
                                            "&Salir",
                                            "&Sí",
                                            "Primera página",
                                            ".:: Advertencia ::.",
                                            "Dispositivo desconocido.\r¡Póngase en contacto con "
                                            "el soporte técnico!",
                                            "Línea de producción",
                                            "Detenido",
                                            "Peso bruto",
                                            "Tabla de errores del PLC / ERP"};
    // English: the detour for this row is Spanish.
    QTest::newRow("English") << 3
                             << QStringList{"&Cancel",
                                            "Contains",
                                            "Contains",
                                            "Close",
                                            "E&xit",
                                            "&Yes",
                                            "First page",
                                            ".:: Warning ::.",
                                            "Unknown device.\rPlease contact technical support!",
                                            "Production Line",
                                            "Stopped",
                                            "Gross Weight",
                                            "PLC / ERP Error Table"};
    // Language 1 is reached through Spanish (its detour is 2), so its texts are checked after
    // every window has shown another language.
    QTest::newRow("Portuguese again") << 1
                                      << QStringList{"&Cancela",
                                                     "Contendo",
                                                     "Conteúdo",
                                                     "Fechar",
                                                     "&Sair",
                                                     "&Sim",
                                                     "Primeira página",
                                                     ".:: Advertência ::.",
                                                     "Dispositivo desconhecido.\rEntre em "
                                                     "contato com o suporte técnico!",
                                                     "Linha de Produção",
                                                     "Parado",
                                                     "Peso Bruto",
                                                     "Tabela de Erros do PLC / ERP"};
}

// The windows exist before both switches, so each expected text can only be right if the window
// retranslates itself on a language change instead of keeping the texts it was built with.
void TestTranslations::openWindowsFollowTheLanguage() {
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    // Made before the language is set, as the library's global dialogs are made when it loads,
    // before the host's session sets the language; each row passes through another language.
    TF_PesquisaGlobal2 search2;
    TF_PesquisaGlobal search;
    TF_Erro error;
    TF_Single_Form5 form;
    TF_MensagemPadrao message;
    TF_Preview preview;
    TF_ProducaoAutomatizada console;
    // The grid asks for its headings again.
    QSignalSpy headings(console.cxGrid1->model(), &QAbstractItemModel::headerDataChanged);
    // Detour: 3 before Spanish, 2 before English and Portuguese.
    dispatcher_->SetActiveLanguage(language == 2 ? 3 : 2);
    dispatcher_->SetActiveLanguage(language);
    // The recorder takes the dialogs the peripherals' code would show. A plain QObject given as
    // the port is not a known device and must raise the "unknown device" warning in the language
    // now active.
    RecordingDialogs dialogs;
    DialogService::install(&dialogs);
    QObject notAPort;
    ConfiguraPortaLeitor(&notAPort, nullptr, TParametrizacaoPeriferico());
    // Uninstalled at once, so no later dialog reaches this local recorder.
    DialogService::install(nullptr);

    // Built in the order of the data columns: seven window texts, then captionsAndTexts (caption,
    // then text), then the console label, its status line (edtprogresso, stopped on a console
    // never started), the grid heading and the report title.
    const QStringList shown =
        QStringList{search2.B_Cancela->text(),
                    search2.CB_Operador->itemText(0),
                    search.RB_Maiusculas->text(),
                    error.Fechar1->text(),
                    form.B_Sair->text(),
                    message.btnSim->text(),
                    preview.SpeedButton3->toolTip()} +
        dialogs.captionsAndTexts() +
        QStringList{
            console.Label1->text(), console.edtprogresso->text(),
            console.cxGrid1->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
            console.ppRListError.documentName()};
    QCOMPARE(shown, expected);
    // At least one headerDataChanged from the switches: without it an attached header view would
    // keep showing the old headings although headerData already returns the new ones.
    QVERIFY(!headings.isEmpty());
}

void TestTranslations::startButtonSurvivesALanguageChange() {
    // The caption follows the language; starting and stopping go by the run state, so a
    // language change between two clicks neither stops a stopped console nor keeps a running
    // one from stopping.
    dispatcher_->SetActiveLanguage(2);
    // Start and stop without an acquisition thread: only the console's state is looked at.
    const auto criaThread = TF_ProducaoAutomatizada::CriaThreadLeitura;
    // The scope guard puts the static hook back on every exit, including the early return of a
    // failed QCOMPARE, so later tests see the original.
    TF_ProducaoAutomatizada::CriaThreadLeitura = nullptr;
    const auto restaura =
        qScopeGuard([&] { TF_ProducaoAutomatizada::CriaThreadLeitura = criaThread; });
    // Built while Spanish is active, then switched to English before the first click: starting
    // must work though the caption the console was built with is no longer its current text.
    TF_ProducaoAutomatizada console;
    dispatcher_->SetActiveLanguage(3);
    console.btnInicioClick();
    // Running: the English stop caption, and the line selector locked while running.
    QCOMPARE(console.btnInicio->text(), QStringLiteral("Stop"));
    QVERIFY(!console.DBLookupComboBox1->isEnabled());
    // Switched to Portuguese while running; the second click must stop the console, giving the
    // Portuguese start caption and unlocking the selector.
    dispatcher_->SetActiveLanguage(1);
    console.btnInicioClick();
    QCOMPARE(console.btnInicio->text(), QStringLiteral("Iniciar"));
    QVERIFY(console.DBLookupComboBox1->isEnabled());
}

// Each row names a TS file and the language attribute it must declare; Portuguese has no file
// here, being the source language every file must name.
void TestTranslations::everyEntryIsTranslated_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::newRow("Spanish") << "producao_automatizada_es.ts"
                             << "es";
    QTest::newRow("English") << "producao_automatizada_en.ts"
                             << "en";
}

// Streams the TS file once. context and source keep the latest context name and source text, so
// each translation is checked against its own message: it must carry no type attribute, be
// non-empty, and keep the source's placeholders and accelerator count.
void TestTranslations::everyEntryIsTranslated() {
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFile ts(QDir(QStringLiteral(PA_TRANSLATIONS_DIR)).filePath(file));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    // Placeholders (%1, %n, {page}) and accelerators must survive the translation.
    static const QRegularExpression placeholder(QStringLiteral("%\\d+|%n|\\{\\w+\\}"));
    // Sorted so a translation may reorder placeholders: source "%2 de %1" and translation "%1 of
    // %2" both give ["%1", "%2"], while a dropped or doubled placeholder changes the list.
    auto marks = [](const QString& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    // A literal ampersand is written "&&" and is removed first, so only accelerator marks are
    // counted: "&Salvar && sair" gives 1.
    auto accelerators = [](QString text) {
        return text.remove(QStringLiteral("&&")).count(QLatin1Char('&'));
    };

    QXmlStreamReader xml(&ts);
    QString context, source;
    int entries = 0;
    // Only start elements matter; text, end tags and the rest are skipped.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            // Checked on the root element, before any entry is read.
            QCOMPARE(xml.attributes().value(QLatin1String("language")).toString(), language);
            QCOMPARE(xml.attributes().value(QLatin1String("sourcelanguage")).toString(),
                     QStringLiteral("pt_BR"));
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("source")) {
            // A control character is a <byte/> element of its own.
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("translation")) {
            // Read before readElementText, which moves the reader to the element's end tag, where
            // attributes() no longer describes the translation's start tag.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            const QString where = context + QStringLiteral(": ") + source;
            // A type such as unfinished or obsolete fails, naming the type, context and source.
            QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(" - ") + where));
            QVERIFY2(!text.isEmpty(), qPrintable(where));
            QVERIFY2(marks(text) == marks(source),
                     qPrintable(where + QStringLiteral(" -> ") + text));
            QVERIFY2(accelerators(text) == accelerators(source),
                     qPrintable(where + QStringLiteral(" -> ") + text));
            ++entries;
        }
    }
    // A parse error also makes atEnd true and ends the loop; this check keeps a broken file from
    // passing on the entries read before the error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // A file with no translation entries at all fails as well.
    QVERIFY(entries > 0);
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
