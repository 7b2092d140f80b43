#pragma once

#include <QObject>
#include <QStringList>
#include <QTranslator>
#include <memory>

// The active language of the library's windows: 1 Portuguese (the texts as written), 2 Spanish,
// 3 English. Texts sent to the line or stored in the database are never translated.
class LanguageDispatcher : public QObject {
    Q_OBJECT

public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    static QStringList LangNames() {
        return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
    }

    int ActiveLanguage() const { return active_; }
    // Installs the translators of the language; every window of the library shows its texts
    // in it when this returns. A number other than 1, 2 or 3 keeps the current language. Call
    // on the main thread.
    void SetActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    void removeTranslators();
    int active_ = 1;
    std::unique_ptr<QTranslator> library_;
    std::unique_ptr<QTranslator> qtBase_;
};
