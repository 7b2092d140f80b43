/*
 * Keeps at most one library translator and one Qt base translator installed, and replaces both
 * when the language changes. Both are owned through unique pointers and removed from the
 * application before being freed.
 */
#include "language_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher() {
    removeTranslators();
}

void LanguageDispatcher::removeTranslators() {
    if (library_)
        QCoreApplication::removeTranslator(library_.get());
    if (qtBase_)
        QCoreApplication::removeTranslator(qtBase_.get());
    library_.reset();
    qtBase_.reset();
}

void LanguageDispatcher::SetActiveLanguage(int language) {
    if (language < 1 || language > 3)
        return;
    // The old translators go before the new ones load, so a file that fails to load leaves no
    // translator rather than the previous language's.
    removeTranslators();
    active_ = language;
    // Index 0 is Portuguese, which has no library file because the texts are written in it;
    // English has no Qt base file.
    static const char* const libraryFiles[] = {nullptr, "producao_automatizada_es",
                                               "producao_automatizada_en"};
    static const char* const qtFiles[] = {"qtbase_pt_BR", "qtbase_es", nullptr};
    if (const char* file = libraryFiles[language - 1]) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLatin1String(file), QStringLiteral(":/i18n"))) {
            QCoreApplication::installTranslator(translator.get());
            library_ = std::move(translator);
        }
    }
    if (const char* file = qtFiles[language - 1]) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QLatin1String(file),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            qtBase_ = std::move(translator);
        }
    }
    // Qt posts the language change to the windows; they show the new texts before this returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit languageChanged(active_);
}
