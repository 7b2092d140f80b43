/*
 * Parses an INI file into one text table per language and serves the selected table as a Qt
 * translator. LoadFromFile fills the sections, SetLanguageIndex copies one section into the lookup
 * table, and SetActive installs or removes the translator.
 */
#include "grid_localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

GridLocalizer::~GridLocalizer() {
    SetActive(false);
}

bool GridLocalizer::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The old contents are cleared only after the file opened, so a failed load keeps the previous
    // languages.
    languages_.clear();
    sections_.clear();
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (!languages_.contains(section))
                languages_.append(section);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines with no key (no '=' or '=' first) and any key line before the first section
        // header.
        if (eq <= 0 || section.isEmpty())
            continue;
        sections_[section].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return true;
}

void GridLocalizer::SetLanguageIndex(int language) {
    // An out-of-range number selects an empty table; translate then returns empty strings, and Qt
    // keeps the source text.
    texts_ = language >= 1 && language <= languages_.size()
                 ? sections_.value(languages_.at(language - 1))
                 : QHash<QString, QString>();
}

void GridLocalizer::SetActive(bool active) {
    if (active == active_ || !QCoreApplication::instance())
        return;
    active_ = active;
    if (active)
        QCoreApplication::installTranslator(this);
    else
        QCoreApplication::removeTranslator(this);
}

QString GridLocalizer::translate(const char*, const char* sourceText, const char*, int) const {
    return texts_.value(QString::fromUtf8(sourceText));
}
