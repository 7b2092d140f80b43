#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

// Translations of the grid's own texts from an INI file: each section is a language, each key
// a text as the grid shows it, each value its translation. Selecting a language number picks
// the section in file order (1 = first); activating it installs it as a translator.
class GridLocalizer : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;
    ~GridLocalizer() override;

    bool LoadFromFile(const QString& fileName);
    QStringList Languages() const { return languages_; }
    void SetLanguageIndex(int language);
    void SetActive(bool active);
    bool Active() const { return active_; }

    bool isEmpty() const override { return texts_.isEmpty(); }
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;

private:
    QStringList languages_;
    QHash<QString, QHash<QString, QString>> sections_;
    QHash<QString, QString> texts_;
    bool active_ = false;
};
