/*
 * Implements the report search dialog. The caller fills parametrosPesquisa, and Open reads it,
 * sets up the tick column, the active filter, row colouring and column layout, then runs the
 * dialog modally. The first search runs from showEvent once the window is visible. ExtraConditions
 * adds the active-flag filter to each search, and chosen() collects the result column of the
 * ticked rows or of the current row. parametrosPesquisa is reset after every Open, on success and
 * on error alike, so each call starts from defaults.
 */
#include "dialogs/pesquisa_global5_report.h"

#include "common/exception_guard.h"
#include "dialogs/dialog_service.h"
#include "dialogs/query_table_model.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Name of the tick column. Matching is case-insensitive, and ListsField never lists it as a
// searchable field.
const QString selField = QStringLiteral("SEL");

QToolButton* selectionButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    return b;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TSearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    using search::Operator;
    SetOperators(Operator::StartsWith, Operator::EndsWith, Operator::Contains);

    auto* bottom = new QFrame(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    B_SelecionarTodos = selectionButton(bottom, QStringLiteral("B_SelecionarTodos"));
    B_DesmarcarTodos = selectionButton(bottom, QStringLiteral("B_DesmarcarTodos"));
    B_InverterSelecao = selectionButton(bottom, QStringLiteral("B_InverterSelecao"));
    bottomLayout->addWidget(B_SelecionarTodos);
    bottomLayout->addWidget(B_DesmarcarTodos);
    bottomLayout->addWidget(B_InverterSelecao);
    bottomLayout->addStretch(1);
    PanelAtivo = new QFrame(bottom);
    PanelAtivo->setObjectName(QStringLiteral("PanelAtivo"));
    PanelAtivo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* activeLayout = new QHBoxLayout(PanelAtivo);
    CB_Ativos = new QCheckBox(PanelAtivo);
    CB_Inativos = new QCheckBox(PanelAtivo);
    activeLayout->addWidget(CB_Ativos);
    activeLayout->addWidget(CB_Inativos);
    bottomLayout->addWidget(PanelAtivo);
    // Relies on the base dialog's layout being a QVBoxLayout; the bottom bar is appended below the
    // base contents.
    static_cast<QVBoxLayout*>(layout())->addWidget(bottom);

    connect(B_SelecionarTodos, &QToolButton::clicked, this, guard([this] { SelecionarTodos(); }));
    connect(B_DesmarcarTodos, &QToolButton::clicked, this, guard([this] { DesmarcarTodos(); }));
    connect(B_InverterSelecao, &QToolButton::clicked, this, guard([this] { InverterSelecao(); }));
    for (QCheckBox* box : {CB_Ativos, CB_Inativos}) {
        connect(box, &QCheckBox::toggled, this, guard([this] {
                    // Toggling searches again only while the dialog is shown. Open sets the boxes
                    // under signal blockers in any case, so no search runs before the window
                    // appears.
                    if (isVisible())
                        Search();
                }));
    }
    parametrosPesquisa.Reset();
    retranslate();
}

void TF_PesquisaGlobal5Report::retranslate() {
    B_SelecionarTodos->setText(tr("Selecionar Todos"));
    B_DesmarcarTodos->setText(tr("Desmarcar Todos"));
    B_InverterSelecao->setText(tr("Inverter Seleção"));
    CB_Ativos->setText(tr("Ativos"));
    CB_Inativos->setText(tr("Inativos"));
}

void TF_PesquisaGlobal5Report::changeEvent(QEvent* e) {
    TSearchDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        retranslate();
}

// Keeps both SEL and the active-flag column, when one is set, out of the searchable fields.
bool TF_PesquisaGlobal5Report::ListsField(const QString& name) const {
    return name.compare(selField, Qt::CaseInsensitive) != 0 &&
           (activeField_.isEmpty() || name.compare(activeField_, Qt::CaseInsensitive) != 0);
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        // Missing parameters fall back to result column 1, default field 2 and operator 3.
        ResultField = p.ResultField.isNull() ? 1 : p.ResultField.toInt();
        multiple_ = p.utilizaMultiplasSelecao;
        // When no active-flag field is given but search::MentionsAtivo finds it in the statement,
        // ATIVO is assumed, which turns on the Ativos/Inativos panel.
        if (p.nomeCampoAtivo.isEmpty() && search::MentionsAtivo(p.Sql))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        activeField_ = p.nomeCampoAtivo;
        {
            const QSignalBlocker a(CB_Ativos);
            const QSignalBlocker i(CB_Inativos);
            CB_Ativos->setChecked(true);
            CB_Inativos->setChecked(false);
        }
        PanelAtivo->setVisible(!activeField_.isEmpty());
        for (QToolButton* b : {B_SelecionarTodos, B_DesmarcarTodos, B_InverterSelecao})
            b->setVisible(multiple_);

        // Tick field and row colour are cleared before the frame opens, so settings from an
        // earlier Open don't carry into this one.
        Model->SetCheckField(-1);
        Model->SetRowColor({});
        OpenFrame(search::Frame(p.Sql, true), p.Style,
                  p.DefaultField.isNull() ? 2 : p.DefaultField.toInt(),
                  p.DefaultOperator.isNull() ? 3 : p.DefaultOperator.toInt());

        QHeaderView* header = Grid->horizontalHeader();
        // Undoes the hiding and header moves of an earlier Open: every column is shown again and
        // returned to its logical position.
        for (int c = 0; c < Model->columnCount(); ++c) {
            Grid->setColumnHidden(c, false);
            header->moveSection(header->visualIndex(c), c);
        }
        const int sel = Model->FieldIndex(selField);
        if (sel >= 0) {
            if (multiple_) {
                Model->SetCheckField(sel);
                header->moveSection(header->visualIndex(Model->ColumnOfField(sel)), 0);
            } else {
                Grid->setColumnHidden(Model->ColumnOfField(sel), true);
            }
        }
        const int active = activeField_.isEmpty() ? -1 : Model->FieldIndex(activeField_);
        if (active >= 0) {
            // Marks inactive rows. For example, an active value of 0 or Null gives red, and 1
            // keeps the default colour.
            Model->SetRowColor([this, active](int row) {
                const QVariant v = Model->Value(row, active);
                return v.isNull() || v.toDouble() != 1 ? QColor(Qt::red) : QColor();
            });
        }
        // With more than three columns they are sized to their contents and resizable; otherwise
        // they stretch to fill the grid.
        if (Model->columnCount() > 3) {
            header->setSectionResizeMode(QHeaderView::Interactive);
            Grid->resizeColumnsToContents();
        } else {
            header->setSectionResizeMode(QHeaderView::Stretch);
        }

        // The first search is deferred to showEvent.
        searchOnShow_ = true;
        std::unique_ptr<QStringList> result;
        if (exec() == QDialog::Accepted)
            result = chosen();
        Query.Close();
        Model->Clear();
        parametrosPesquisa.Reset();
        return result;
    } catch (...) {
        parametrosPesquisa.Reset();
        searchOnShow_ = false;
        Query.Close();
        Model->Clear();
        handleException(std::current_exception(), this);
        return nullptr;
    }
}

// Returns an empty list, never null, when nothing is chosen. In multiple mode with a tick column,
// a single result row is returned whether ticked or not; otherwise only ticked rows are returned,
// in row order. Without ticks the current row is used.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::chosen() const {
    auto list = std::make_unique<QStringList>();
    const int field = ResultField - 1;
    const int rows = Model->rowCount();
    if (multiple_ && Model->CheckField() >= 0) {
        if (rows == 1) {
            list->append(Model->Text(0, field));
        } else {
            for (int r = 0; r < rows; ++r) {
                if (Model->Checked(r))
                    list->append(Model->Text(r, field));
            }
        }
    } else if (CurrentRow() >= 0) {
        list->append(Model->Text(CurrentRow(), field));
    }
    return list;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
    TSearchDialog::showEvent(e);
    if (searchOnShow_) {
        // The flag is cleared first so a later show, for example after minimising, doesn't search
        // again.
        searchOnShow_ = false;
        guarded([this] { Search(); }, this);
    }
}

// With no active field no condition is added. With both boxes ticked every row matches. With only
// Ativos ticked the condition is the quoted field "= 1", and with only Inativos it is "= 0". With
// neither ticked a message is shown and false is returned.
bool TF_PesquisaGlobal5Report::ExtraConditions(QStringList& conditions) {
    if (activeField_.isEmpty())
        return true;
    const bool active = CB_Ativos->isChecked();
    const bool inactive = CB_Inativos->isChecked();
    if (!active && !inactive) {
        DialogService::current().messageBox(
            tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), tr("Informação"),
            DialogService::Information);
        return false;
    }
    if (active != inactive)
        conditions << search::QuoteIdentifier(activeField_) +
                          (active ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
    return true;
}

void TF_PesquisaGlobal5Report::Searched() {
    // Queued so the accept runs from the dialog's event loop rather than inside the search.
    // Together with chosen(), a lone row is returned even if unticked.
    if (Query.RecordCount() == 1)
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

void TF_PesquisaGlobal5Report::GridDoubleClicked() {
    // The double-clicked row is ticked before accepting so it is among the returned values.
    if (multiple_ && Model->CheckField() >= 0 && CurrentRow() >= 0)
        Model->SetChecked(CurrentRow(), true);
    accept();
}

// Requests to reorder by a column are ignored.
void TF_PesquisaGlobal5Report::DoOrderBy(const QString&) {}

// Does nothing without a tick column. Mode 1 ticks every row, 0 clears all and -1 flips each; the
// current cell is set again afterwards.
void TF_PesquisaGlobal5Report::setTicks(int mode) {
    if (Model->CheckField() < 0)
        return;
    const QModelIndex current = Grid->currentIndex();
    for (int r = 0; r < Model->rowCount(); ++r)
        Model->SetChecked(r, mode < 0 ? !Model->Checked(r) : mode == 1);
    if (current.isValid())
        Grid->setCurrentIndex(current);
}

void TF_PesquisaGlobal5Report::SelecionarTodos() {
    setTicks(1);
}
void TF_PesquisaGlobal5Report::DesmarcarTodos() {
    setTicks(0);
}
void TF_PesquisaGlobal5Report::InverterSelecao() {
    setTicks(-1);
}
