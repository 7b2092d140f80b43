/*
 * Sets up the shared search dialog for a free-text search. The field and operator choices are
 * hidden and the case buttons are relabelled as contains, starts with and ends with. DoSearch
 * binds the upper-cased text, with "%" placed by the mode, to the statement. Open runs one search
 * before showing the window. On acceptance it copies each column of the chosen row into Results.
 */
#include "dialogs/pesquisa_global.h"

#include "dialogs/dialog_service.h"
#include "dialogs/query_table_model.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : TSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    searchParam_ = QStringLiteral("WordSearch");
    CB_Campo->hide();
    CB_Operador->hide();
    // With "Conteúdo" checked, the first search binds "%%%".
    E_Valor->setText(QStringLiteral("%"));
    RB_Maiusculas->setChecked(true);
    retranslate();
}

void TF_PesquisaGlobal::retranslate() {
    // The case modes stand for where the typed text lies here.
    RB_Maiusculas->setText(tr("Conteúdo"));
    RB_Minusculas->setText(tr("Iniciado por"));
    RB_Identico->setText(tr("Finalizado por"));
}

void TF_PesquisaGlobal::changeEvent(QEvent* e) {
    TSearchDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

QVariant TF_PesquisaGlobal::Open() {
    Results.clear();
    stripShown_ = WordSearch;
    // With WordSearch false, the search strip and its action are off, so the dialog only lists the
    // rows of the first search.
    PanelPesquisa->setVisible(WordSearch);
    A_Pesquisa->setEnabled(WordSearch);
    DoSearch();
    QVariant result;
    if (exec() == QDialog::Accepted) {
        const int row = CurrentRow();
        for (int i = 0; i < Model->FieldNames().size(); ++i)
            Results.append(Model->Value(row, i));
        result = GetResults(ResultField);
    }
    Query.Close();
    Model->Clear();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // The index is 1-based; 0, or an index past the last column, gives an invalid QVariant.
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::DoSearch() {
    const QString typed = E_Valor->text().trimmed().toUpper();
    const QString percent = QStringLiteral("%");
    // Typing " abc " gives "ABC%" for Iniciado por, "%ABC" for Finalizado por and "%ABC%" for
    // Conteúdo.
    const QString value = RB_Minusculas->isChecked() ? typed + percent
                          : RB_Identico->isChecked() ? percent + typed
                                                     : percent + typed + percent;
    Reopen(Query.SQL(), value, true);
}

void TF_PesquisaGlobal::DoOrderBy(const QString& field) {
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString text = Query.SQLText();
    qsizetype at = -1;
    // Only the last match counts; everything from it to the end is replaced.
    for (auto it = orderBy.globalMatch(text); it.hasNext();)
        at = it.next().capturedStart();
    QString base = at >= 0 ? text.left(at) : text;
    const QString current = at >= 0 ? text.mid(at) : QString();
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    const QString column = search::QuoteIdentifier(field);
    const QString ascending =
        QStringLiteral("order by ") + column + QStringLiteral(" ASC /* ORDER ASC */");
    // The tail is compared with the exact ascending clause written here. Any other existing order,
    // or another column, gives ascending.
    const bool wasAscending = current.simplified().compare(ascending, Qt::CaseInsensitive) == 0;
    // The statement is passed as lines split on newlines, with the new clause on a line of its
    // own.
    const QString ordered = base + QStringLiteral("\norder by ") + column +
                            (wasAscending ? QStringLiteral(" DESC /* ORDER DESC */")
                                          : QStringLiteral(" ASC /* ORDER ASC */"));
    try {
        // Reopen keeps the parameters and puts the previous statement back when it fails.
        Reopen(ordered.split(QLatin1Char('\n')));
    } catch (...) {
        DialogService::current().messageBox(tr("Erro no filtro!"), tr("Erro"),
                                            DialogService::Critical);
    }
}
