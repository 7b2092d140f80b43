/*
 * Runs the automatic production console: a window built in code that loads the company's lines and
 * parameters when shown and starts or stops a reading thread that does the acquisition. Starts and
 * stops come from the start button, F10 or the restart timers, all passing through btnInicioClick
 * to ControlaProcesso. The thread's finished signal comes back queued to FimDaThread and
 * ExecutarDepoisThread. Serial ports and sockets owned by the window store what they receive in
 * Buffers, which the window shares with the thread through Estado along with the SecaoDados lock.
 * The global ThreadLeitura tracks the current run; threadDaExecucao_ tracks the thread this window
 * must outlive.
 */
#include "production_console.h"

#include "common/exception_guard.h"
#include "common/u_korva.h"
#include "db/database_error.h"
#include "db/datetime.h"
#include "dialogs/preview.h"
#include "error_table_report.h"
#include "peripherals/packet_splitter.h"
#include "peripherals/text_routines.h"
#include "peripherals/weight_reading.h"
#include "readings_grid_model.h"
#include "report/query_data_source.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSerialPort>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The one global pointer to the live console. The constructor sets it; the destructor clears it
// only while it still points at that window.
TF_ProducaoAutomatizada* F_ProducaoAutomatizada = nullptr;
// A QPointer, so it turns null by itself once the thread object is deleted by its queued
// deleteLater.
QPointer<TThreadLeitura> ThreadLeitura;

// Replaceable factory for the run's thread. btnInicioClick treats an empty function as a start
// without a thread, and a null result as a set-up that was abandoned.
std::function<TThreadLeitura*(TF_ProducaoAutomatizada&)>
    TF_ProducaoAutomatizada::CriaThreadLeitura = [](TF_ProducaoAutomatizada& console) {
        return TThreadLeitura::Cria(console.Estado, console);
    };

namespace {

const QColor CorVerde(0, 128, 0);
const QColor CorVermelha(204, 0, 0);
const QColor CorCinza(160, 160, 164);
const QColor CorErroGeral(255, 117, 117);
const QColor CorCaixaUtilizada(255, 255, 128);
constexpr int IntervaloReinicio = 1500000; // 25 minutes
// Between the tries of an automatic restart whose start failed.
constexpr int IntervaloNovaTentativa = 5000;

// The console's first size: its designed client area, within the screen.
constexpr QSize TamanhoProjetado(1137, 568);
// The console's smallest size: the window with its frame fits an 800 x 600 screen, with the
// whole header and a dozen readings in the grid. The window is wider when its header needs more
// (a long workstation name).
constexpr int LarguraMinima = 760;
// Twelve rows of 20 pixels set the grid's minimum height in CriaControles.
constexpr int LeiturasMinimasNaGrade = 12;
constexpr int AlturaLinhaGrade = 20;

QFont fonte(int pixels, bool negrito = false) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// Grid cells keep the colour of their row when selected: the grid shows no selection.
class DelegadoSemSelecao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Clearing the selected and focus states makes the delegate paint a selected cell like any
    // other, so the row colours from the model stay visible.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

// The line list. The chosen line's description is shortened with "…" when the list is narrower
// than the text, so the list can give up width to the rest of the header.
class ListaDeLinhas : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Repeats QComboBox's own painting but elides the label to the edit field's width less 2
    // pixels. The placeholder, shown while no row is chosen, gets the placeholder colour and is
    // elided the same way.
    void paintEvent(QPaintEvent*) override {
        QStylePainter pintor(this);
        pintor.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opcao;
        initStyleOption(&opcao);
        pintor.drawComplexControl(QStyle::CC_ComboBox, opcao);
        if (currentIndex() < 0 && !placeholderText().isEmpty()) {
            opcao.palette.setBrush(QPalette::ButtonText, opcao.palette.placeholderText());
            opcao.currentText = placeholderText();
        }
        const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opcao,
                                                    QStyle::SC_ComboBoxEditField, this);
        opcao.currentText =
            fontMetrics().elidedText(opcao.currentText, Qt::ElideRight, campo.width() - 2);
        pintor.drawControl(QStyle::CE_ComboBoxLabel, opcao);
    }
};

// The width a line edit needs to show `texto` whole, without scrolling it.
int LarguraParaTexto(const QLineEdit* edit, const QString& texto) {
    // A line edit keeps 2 pixels on each side of its text, besides its text margins and frame;
    // one more character leaves room for the cursor.
    constexpr int margemHorizontal = 2;
    const QFontMetrics medida = edit->fontMetrics();
    const QMargins margens = edit->textMargins();
    QStyleOptionFrame opcao;
    opcao.initFrom(edit);
    opcao.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, edit)
                          : 0;
    opcao.midLineWidth = 0;
    opcao.state |= QStyle::State_Sunken;
    // The text's width plus one average character for the cursor, plus 2 × 2 pixels and the text
    // margins; the style then adds its frame. Example: a 100-pixel text with 7-pixel characters
    // and no margins gives 111 pixels of content before the frame.
    const QSize conteudo(medida.horizontalAdvance(texto) + medida.averageCharWidth() +
                             2 * margemHorizontal + margens.left() + margens.right(),
                         medida.height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, conteudo, edit).width();
}

// A 12 × 12 boxed swatch for the legend, filled with the colour through its Window role.
QFrame* quadradoDeCor(QWidget* pai, const QString& nome, const QColor& cor) {
    auto* q = new QFrame(pai);
    q->setObjectName(nome);
    q->setFixedSize(12, 12);
    q->setFrameShape(QFrame::Box);
    q->setAutoFillBackground(true);
    QPalette p = q->palette();
    p.setColor(QPalette::Window, cor);
    q->setPalette(p);
    return q;
}

} // namespace

// The reference members are bound to fields of Estado, the state shared with the reading thread,
// so the console and the thread see the same flags, buffers, SIF code and lock.
TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget* parent)
    : QWidget(parent), vErroThread(Estado->vErroThread), vReiniciaThread(Estado->vReiniciaThread),
      Buffers(Estado->Buffers), codigoSIF(Estado->codigoSIF), SecaoDados(Estado->SecaoDados) {
    F_ProducaoAutomatizada = this;
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    // The window deletes itself on close. closeEvent turns this off while a thread still runs, and
    // FimDaThread finishes the job.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(fonte(11));
    CriaControles();
    // The smallest size follows the layout (see CriaControles); the first size is the designed
    // one, within the screen.
    if (const QScreen* tela = screen())
        resize(TamanhoProjetado.boundedTo(tela->availableSize()));
    else
        resize(TamanhoProjetado);

    // The report calls this before printing, and that is when the logo gets loaded.
    ppRListError.setBeforePrint([this](report::Report& r) { ppRListErrorBeforePrint(r); });
    Retraduz();

    // An application-wide filter, so F10 is caught whichever child widget has focus. eventFilter
    // checks that the target belongs to this window.
    qApp->installEventFilter(this);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada() {
    qApp->removeEventFilter(this);
    // Normally the window goes only after its thread's end; when it is destroyed by other means
    // (the application going away) the thread is stopped and waited for here.
    if (threadDaExecucao_) {
        // Disconnecting first keeps the queued end handler away from a window that is being
        // destroyed. The thread is then asked to end and waited for.
        disconnect(threadDaExecucao_, nullptr, this, nullptr);
        threadDaExecucao_->Terminate();
        AguardaFimDaThread();
    }
    if (ThreadLeitura && ThreadLeitura == threadDaExecucao_)
        ThreadLeitura = nullptr;
    Buffers.Acorda();
    if (F_ProducaoAutomatizada == this)
        F_ProducaoAutomatizada = nullptr;
}

void TF_ProducaoAutomatizada::Retraduz() {
    MostraTitulo();
    Label1->setText(tr("Linha de Produção"));
    Label2->setText(tr("Data de Produção"));
    Label3->setText(tr("Estação de Trabalho"));
    // The run's status when it is one of the console's own texts.
    if (progressoFonte_ && edtprogresso->text() == progressoMostrado_)
        DefineProgresso(progressoFonte_);
    MostraBotaoInicio();
    btnatualizar->setToolTip(tr("Atualiza Informações"));
    btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
    Label4->setText(tr("Legendas:"));
    Label5->setText(tr("Erros gerais"));
    Label6->setText(tr("Caixa já utilizada"));
    Label7->setText(tr("F10"));
    Label8->setText(tr("- Parar Automação Asuan"));
    cbReiniciaThread->setText(tr("Reiniciar Processo Automaticamente"));
    cbMonitorar->setText(tr("Monitorar"));
    DS_MainTable->RetraduzTitulos();
    // The error-code table is laid out anew; its logo is loaded again when it prints.
    MontaRelatorioTabelaErros(ppRListError);
    // Reset so ppRListErrorBeforePrint loads the logo into the new image element on the next
    // print. It loads only while this is 0.
    ppImage2Tag = 0;
}

void TF_ProducaoAutomatizada::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        guarded([this] { Retraduz(); }, this);
}

void TF_ProducaoAutomatizada::MostraTitulo() {
    setWindowTitle(linhaAsuan_ ? tr("Produção Automática - Asuan")
                               : tr("Produção Automática - Conexão Balança/Leitor Serial"));
}

void TF_ProducaoAutomatizada::MostraBotaoInicio() {
    btnInicio->setText(emExecucao_ ? tr("Parar") : tr("Iniciar"));
}

// Callers pass a QT_TR_NOOP literal: the pointer is kept and translated again later, so the text
// must outlive the console. The translated text is also kept, so Retraduz can recognise it.
void TF_ProducaoAutomatizada::DefineProgresso(const char* texto) {
    progressoFonte_ = texto;
    progressoMostrado_ = tr(texto);
    edtprogresso->setText(progressoMostrado_);
}

void TF_ProducaoAutomatizada::CriaControles() {
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    // Top panel: line, date, workstation, start button and the run's status.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(114);
    auto* topo = new QGridLayout(Panel1);
    topo->setContentsMargins(6, 2, 6, 4);
    topo->setHorizontalSpacing(8);
    topo->setVerticalSpacing(1);
    Label1 = new QLabel(Panel1);
    DBLookupComboBox1 = new ListaDeLinhas(Panel1);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setFont(fonte(20));
    // Its width is what the other controls of the header leave, at least ten characters.
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(10);
    Label2 = new QLabel(Panel1);
    cxDateEdit1 = new QDateEdit(Panel1);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setFont(fonte(20));
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum date means "no date". setSpecialValueText shows it as a blank, and DataInformada
    // counts it as not chosen until FormShow puts in the server's date.
    cxDateEdit1->setMinimumDate(QDate(1899, 12, 30));
    cxDateEdit1->setSpecialValueText(QStringLiteral(" "));
    cxDateEdit1->setDate(cxDateEdit1->minimumDate());
    cxDateEdit1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Label3 = new QLabel(Panel1);
    edtestacao = new QLineEdit(Panel1);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    edtestacao->setFont(fonte(20));
    edtestacao->setEnabled(false);
    // The workstation's name is always shown whole.
    connect(edtestacao, &QLineEdit::textChanged, edtestacao, [edit = edtestacao](const QString& t) {
        edit->setMinimumWidth(LarguraParaTexto(edit, t));
    });
    edtprogresso = new QLineEdit(Panel1);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    edtprogresso->setFont(fonte(32));
    edtprogresso->setReadOnly(true);
    edtprogresso->setFocusPolicy(Qt::NoFocus);
    DefineProgresso(QT_TR_NOOP("Parado"));
    pnInicio = new QFrame(Panel1);
    pnInicio->setObjectName(QStringLiteral("pnInicio"));
    pnInicio->setAutoFillBackground(true);
    pnInicio->setFixedWidth(170);
    btnInicio = new QToolButton(pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setAutoRaise(true);
    btnInicio->setFocusPolicy(Qt::NoFocus);
    btnInicio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    btnInicio->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-family: Tahoma; font-size: 20px; font-weight: bold; "
        "border: none; background: transparent; }"));
    auto* inicio = new QVBoxLayout(pnInicio);
    inicio->setContentsMargins(0, 0, 0, 0);
    inicio->addWidget(btnInicio);
    // Starts green. AtualizaBotaoInicio turns the panel grey and disables it until the line, the
    // date and the workstation are all filled in.
    DefineCorPainel(CorVerde);

    // Row 0 holds the labels and row 1 the inputs. The start panel in column 3 spans both rows,
    // and row 2 holds the status across all four columns. Extra width goes 3 parts to the line
    // list and 2 to the workstation; the date keeps a fixed width.
    topo->addWidget(Label1, 0, 0);
    topo->addWidget(DBLookupComboBox1, 1, 0);
    topo->addWidget(Label2, 0, 1);
    topo->addWidget(cxDateEdit1, 1, 1);
    topo->addWidget(Label3, 0, 2);
    topo->addWidget(edtestacao, 1, 2);
    topo->addWidget(pnInicio, 0, 3, 2, 1);
    topo->addWidget(edtprogresso, 2, 0, 1, 4);
    topo->setColumnStretch(0, 3);
    topo->setColumnStretch(2, 2);
    principal->addWidget(Panel1);
    // The console is never narrower than the smallest width (the layout sets the window's
    // minimum size).
    principal->addStrut(LarguraMinima);

    // The grid of the day's readings and the buttons on its right.
    auto* meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    // The model reads MainTable. SetCores gives it the same error and used-box colours that the
    // legend swatches show.
    DS_MainTable = new ModeloLeituras(MainTable, this);
    DS_MainTable->SetCores(CorErroGeral, CorCaixaUtilizada);
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(DS_MainTable);
    cxGrid1->setItemDelegate(new DelegadoSemSelecao(cxGrid1));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(AlturaLinhaGrade);
    cxGrid1->horizontalHeader()->setHighlightSections(false);
    cxGrid1->setFont(fonte(13));
    cxGrid1->horizontalHeader()->setFont(fonte(11));
    QPalette grade = cxGrid1->palette();
    grade.setColor(QPalette::Base, Qt::white);
    grade.setColor(QPalette::Text, Qt::black);
    cxGrid1->setPalette(grade);
    // Column widths come from the model's own column table, indexed like its columns.
    const auto& colunas = ModeloLeituras::Colunas();
    for (int c = 0; c < colunas.size(); ++c)
        cxGrid1->setColumnWidth(c, colunas.at(c).largura);
    // Minimum height = header + 12 × 20 = 240 pixels of rows + both frame edges.
    cxGrid1->setMinimumHeight(cxGrid1->horizontalHeader()->sizeHint().height() +
                              LeiturasMinimasNaGrade * AlturaLinhaGrade +
                              2 * cxGrid1->frameWidth());
    meio->addWidget(cxGrid1, 1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(44);
    auto* direita = new QVBoxLayout(Panel2);
    direita->setContentsMargins(4, 4, 4, 4);
    btnatualizar = new QToolButton(Panel2);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnatualizar->setIconSize(QSize(24, 24));
    btnatualizar->setFixedSize(36, 36);
    btnatualizar->setAutoRaise(true);
    btnTabelaErros = new QToolButton(Panel2);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    btnTabelaErros->setIconSize(QSize(24, 24));
    btnTabelaErros->setFixedSize(36, 36);
    btnTabelaErros->setAutoRaise(true);
    direita->addWidget(btnatualizar);
    direita->addWidget(btnTabelaErros);
    direita->addStretch(1);
    meio->addWidget(Panel2);
    principal->addLayout(meio, 1);

    // The hidden monitor log.
    pnlLog = new QFrame(this);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    pnlLog->setFixedHeight(83);
    auto* log = new QVBoxLayout(pnlLog);
    log->setContentsMargins(0, 0, 0, 0);
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->setReadOnly(true);
    // Caps the log at 10000 lines; past that the oldest lines drop off, so long monitoring doesn't
    // keep growing.
    mmMonitorar->setMaximumBlockCount(10000);
    log->addWidget(mmMonitorar);
    // Stays hidden until cbMonitorar is checked (cbMonitorarClick).
    mmMonitorar->hide();
    pnlLog->hide();
    principal->addWidget(pnlLog);

    // Legend.
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(21);
    auto* legenda = new QHBoxLayout(Panel3);
    legenda->setContentsMargins(6, 0, 6, 0);
    legenda->setSpacing(6);
    Label4 = new QLabel(Panel3);
    Label4->setFont(fonte(11, true));
    pnERROR_9999 = quadradoDeCor(Panel3, QStringLiteral("pnERROR_9999"), CorErroGeral);
    Label5 = new QLabel(Panel3);
    pnERROR_0005 = quadradoDeCor(Panel3, QStringLiteral("pnERROR_0005"), CorCaixaUtilizada);
    Label6 = new QLabel(Panel3);
    Label7 = new QLabel(Panel3);
    Label8 = new QLabel(Panel3);
    cbReiniciaThread = new QCheckBox(Panel3);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbMonitorar = new QCheckBox(Panel3);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(pnERROR_9999),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(pnERROR_0005),
                       static_cast<QWidget*>(Label6), static_cast<QWidget*>(Label7),
                       static_cast<QWidget*>(Label8), static_cast<QWidget*>(cbReiniciaThread),
                       static_cast<QWidget*>(cbMonitorar)})
        legenda->addWidget(w);
    legenda->addStretch(1);
    // The F10 hint and both checkboxes are laid out but hidden. ControlaProcesso still reads
    // cbReiniciaThread when a run starts.
    for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                       static_cast<QWidget*>(cbReiniciaThread), static_cast<QWidget*>(cbMonitorar)})
        w->hide();
    principal->addWidget(Panel3);

    // TimerThread stops and starts a running line again every 25 minutes; ControlaProcesso starts
    // it only for one supplier. TimerReinicio is the one-shot retry after an automatic restart
    // that failed.
    TimerThread = new QTimer(this);
    TimerThread->setObjectName(QStringLiteral("TimerThread"));
    TimerThread->setInterval(IntervaloReinicio);
    TimerReinicio = new QTimer(this);
    TimerReinicio->setObjectName(QStringLiteral("TimerReinicio"));
    TimerReinicio->setSingleShot(true);
    TimerReinicio->setInterval(IntervaloNovaTentativa);

    // Templates of the line's connections.
    ComPortLeitor = new QSerialPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    ComPortBalanca = new QSerialPort(this);
    ComPortBalanca->setObjectName(QStringLiteral("ComPortBalanca"));
    DataPacketLeitor = new PacketSplitter(this);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
    DataPacketLeitor->SetComPort(ComPortLeitor);
    DataPacketBalanca = new PacketSplitter(this);
    DataPacketBalanca->setObjectName(QStringLiteral("DataPacketBalanca"));
    DataPacketBalanca->SetComPort(ComPortBalanca);
    ssClientBalanca = new QTcpSocket(this);
    ssClientBalanca->setObjectName(QStringLiteral("ssClientBalanca"));
    ssClientAutomatizacao = new QTcpSocket(this);
    ssClientAutomatizacao->setObjectName(QStringLiteral("ssClientAutomatizacao"));
    ssServerAutomatizacao = new QTcpServer(this);
    ssServerAutomatizacao->setObjectName(QStringLiteral("ssServerAutomatizacao"));
    LigaDataPacketLeitor(DataPacketLeitor);
    LigaDataPacketBalanca(DataPacketBalanca);
    LigassClientBalanca(ssClientBalanca);
    LigassClientAutomatizacao(ssClientAutomatizacao);
    LigassServerAutomatizacao(ssServerAutomatizacao);

    // Events.
    connect(btnInicio, &QToolButton::clicked, this, guard([this] { btnInicioClick(); }, this));
    connect(btnatualizar, &QToolButton::clicked, this,
            guard([this] { btnatualizarClick(); }, this));
    connect(btnTabelaErros, &QToolButton::clicked, this,
            guard([this] { btnTabelaErrosClick(); }, this));
    connect(cxDateEdit1, &QDateEdit::dateChanged, this,
            guard([this] { AtualizaBotaoInicio(); }, this));
    // activated fires only on the user's choice, not on changes made in code, so FormShow's reset
    // to -1 does not move Q_Empresa.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            guard(
                [this](int indice) {
                    SelecionaLinha(indice);
                    AtualizaBotaoInicio();
                },
                this));
    connect(edtprogresso, &QLineEdit::textChanged, this,
            guard([this](const QString& t) { edtprogressoChange(t); }, this));
    // Keeps Estado's copy of the workstation text in step with the box, for the thread.
    connect(edtestacao, &QLineEdit::textChanged, this,
            [this](const QString& t) { Estado->DefineTextoEstacao(t); });
    connect(cbMonitorar, &QCheckBox::clicked, this, guard([this] { cbMonitorarClick(); }, this));
    connect(cbReiniciaThread, &QCheckBox::toggled, this,
            guard([this](bool marcado) { cbReiniciaThreadChange(marcado); }, this));
    connect(TimerThread, &QTimer::timeout, this, guard([this] { TimerThreadTimer(); }, this));
    connect(TimerReinicio, &QTimer::timeout, this,
            guard([this] { ReiniciaAutomaticamente(); }, this));
    // Lets eventFilter see focus leave the line list and refresh the start button then.
    DBLookupComboBox1->installEventFilter(this);
}

// The panel fills its background from the Window role, so this is the colour behind the start
// button: green when ready, red while running, grey when it can't be used.
void TF_ProducaoAutomatizada::DefineCorPainel(const QColor& cor) {
    QPalette p = pnInicio->palette();
    p.setColor(QPalette::Window, cor);
    pnInicio->setPalette(p);
}

QColor TF_ProducaoAutomatizada::CorPainelInicio() const {
    return pnInicio->palette().color(QPalette::Window);
}

bool TF_ProducaoAutomatizada::DataInformada() const {
    return cxDateEdit1->date() != cxDateEdit1->minimumDate();
}

void TF_ProducaoAutomatizada::DefineBordas(bool podeFechar) {
    Qt::WindowFlags f =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (podeFechar)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Returning early when the flags already match avoids a needless hide and show.
    if (windowFlags() == f)
        return;
    // Changing the flags of a shown window hides it; it is shown again at once.
    const bool visivel = isVisible();
    // trocandoBordas_ makes showEvent ignore the show() that follows, so FormShow does not run
    // again.
    trocandoBordas_ = true;
    setWindowFlags(f);
    if (visivel)
        show();
    trocandoBordas_ = false;
}

void TF_ProducaoAutomatizada::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous shows (the system restoring the window) and the re-show after a flag change skip
    // FormShow. Only a show() from the code reloads the lines.
    if (e->spontaneous() || trocandoBordas_)
        return;
    guarded([this] { FormShow(); }, this);
}

void TF_ProducaoAutomatizada::FormShow() {
    DefineBordas(true);
    setWindowState(windowState() | Qt::WindowMaximized);

    QString fornecedor;
    {
        // SecaoDados is the lock shared with the thread. Q_Empresa and the validation queries are
        // read by other methods too: btnatualizarClick and PrimeiraLinhaDoFornecedor.
        std::lock_guard lock(SecaoDados);
        Q_Empresa.Close();
        Q_Empresa.Open();
        // The list shows the lines' descriptions; no line is chosen yet.
        const QSignalBlocker bloqueio(DBLookupComboBox1);
        DBLookupComboBox1->clear();
        for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
            DBLookupComboBox1->addItem(
                Q_Empresa.FieldByName(QStringLiteral("DESCRICAO")).AsString());
        DBLookupComboBox1->setCurrentIndex(-1);
        // List rows follow Q_Empresa's record order, so SelecionaLinha uses the list index
        // directly as the record number. The dataset goes to its first record and loads that
        // line's processes, although the list shows no choice.
        Q_Empresa.First();
        Q_EmpresaAfterScroll();
        Q_ValidaTodasLinhasAplipack.Close();
        Q_ValidaTodasLinhasAplipack.Open();
        Q_ValidaTodasLinhasTorfresma.Close();
        Q_ValidaTodasLinhasTorfresma.Open();
        // The supplier is read from the first line's record. It decides linhaAsuan_ and so the
        // window title.
        fornecedor = Q_Empresa.FieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).AsString();
    }
    linhaAsuan_ = fornecedor == QLatin1String("Asuan");
    MostraTitulo();
    AtualizaBotaoInicio();
    // The production date defaults to the database server's date, not the local clock.
    cxDateEdit1->setDate(db::fromDateTimeNumber(DataHoraServidor()).date());
    edtestacao->setText(NomeEstacao());
    {
        std::lock_guard lock(SecaoDados);
        const QVariant empresa = Q_Empresa.FieldByName(QStringLiteral("codigo_empresa")).Value();
        Q_Parametros.Close();
        Q_Parametros.ParamByName(QStringLiteral("codigo_empresa"))
            .SetValue(db::FieldType::Float, empresa);
        Q_Parametros.Open();
        // With no parameter row for the company, the SIF code falls back to 0.
        codigoSIF = Q_Parametros.IsEmpty()
                        ? 0
                        : Q_Parametros.FieldByName(QStringLiteral("sif")).AsInteger();
        Q_ParametrosProducao.Close();
        Q_ParametrosProducao.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .SetValue(db::FieldType::Float, empresa);
        Q_ParametrosProducao.ParamByName(QStringLiteral("NOME_ESTACAO")).SetAsString(NomeEstacao());
        Q_ParametrosProducao.Open();
    }
    DefineProgresso(QT_TR_NOOP("Aguardando iniciar o processo..."));
    TimerThread->stop();
    TimerThread->setInterval(IntervaloReinicio);
    codControleConexao = 10;
}

// Reloads the processes of the current line's id_linha_producao. It takes SecaoDados itself, but
// FormShow and SelecionaLinha call it while already holding that lock, so SecaoDados must allow
// the same thread to lock it again.
void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll() {
    std::lock_guard lock(SecaoDados);
    AtualizaBotaoInicio();
    const QVariant linha = Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).Value();
    Q_Processo.Close();
    Q_Processo.ParamByName(QStringLiteral("ID_LINHA_PRODUCAO"))
        .SetValue(db::FieldType::Float, linha);
    Q_Processo.Open();
}

void TF_ProducaoAutomatizada::SelecionaLinha(int indice) {
    std::lock_guard lock(SecaoDados);
    // Ignores out-of-range indexes (including -1 when nothing is chosen) and the record already
    // current, so processes reload only when the line really changes.
    if (!Q_Empresa.Active() || indice < 0 || indice >= Q_Empresa.RecordCount() ||
        indice == Q_Empresa.RecNo())
        return;
    Q_Empresa.SetRecNo(indice);
    Q_EmpresaAfterScroll();
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio() {
    // The panel is usable only when the workstation, the line text and the date are all present;
    // otherwise it turns grey and disabled. While running, only its label and red colour are
    // refreshed.
    if (!edtestacao->text().isEmpty() && !DBLookupComboBox1->currentText().isEmpty() &&
        DataInformada()) {
        if (!emExecucao_) {
            DefineCorPainel(CorVerde);
            pnInicio->setEnabled(true);
        } else {
            MostraBotaoInicio();
            DefineCorPainel(CorVermelha);
        }
    } else {
        DefineCorPainel(CorCinza);
        pnInicio->setEnabled(false);
    }
}

void TF_ProducaoAutomatizada::btnInicioClick() {
    // Starting or stopping is the operator's (or the restart's own) decision: a restart still
    // waiting for its next try is dropped.
    TimerReinicio->stop();
    if (emExecucao_) {
        vReiniciaThread = false;
        ControlaProcesso(0);
        return;
    }
    // Without a factory the run starts with no thread, and ControlaProcesso just switches the
    // window to running.
    TThreadLeitura* nova = nullptr;
    if (CriaThreadLeitura) {
        nova = CriaThreadLeitura(*this);
        if (!nova)
            return; // set-up abandoned: the console stays stopped
        // Adopted before ControlaProcesso(1), so ThreadLeitura is set when that method starts the
        // thread.
        AdotaThread(nova);
    }
    try {
        ControlaProcesso(1);
    } catch (...) {
        // The run's preparation failed (its statements reach the database) before its thread
        // started: the thread never runs, so the console goes back to stopped (closing the
        // set-up's connections) and releases it.
        if (nova && !nova->isRunning() && !nova->isFinished())
            DesfazInicio(nova);
        // Rethrown, so the operator's click or ReiniciaAutomaticamente still sees why the start
        // failed.
        throw;
    }
}

// Undoes a start whose thread never ran. The stop steps run while ThreadLeitura is still set, so
// the supplier's connections get closed. Disconnecting then drops the end handlers AdotaThread
// queued, both pointers are cleared and the object is freed later.
void TF_ProducaoAutomatizada::DesfazInicio(TThreadLeitura* thread) {
    try {
        ControlaProcesso(0);
    } catch (...) {
        // The start's own failure is the one reported.
    }
    disconnect(thread, nullptr, this, nullptr);
    if (ThreadLeitura == thread)
        ThreadLeitura = nullptr;
    if (threadDaExecucao_ == thread)
        threadDaExecucao_ = nullptr;
    thread->deleteLater();
}

void TF_ProducaoAutomatizada::AdotaThread(TThreadLeitura* thread) {
    // threadDaExecucao_ is the thread this window must outlive. ThreadLeitura is the global
    // current run, which ExecutarDepoisThread, FormClose and DesfazInicio clear.
    threadDaExecucao_ = thread;
    ThreadLeitura = thread;
    // The end handler runs on the main thread, then the object is released (in this order: both
    // are queued to the main thread in the order they were connected).
    connect(thread, &QThread::finished, this, guard([this, thread] { FimDaThread(thread); }, this),
            Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater, Qt::QueuedConnection);
}

// Runs queued on the main thread after a thread ends. Only the window's own thread clears
// threadDaExecucao_. A close that closeEvent postponed, because the thread was still running, is
// completed here by deleting the window.
void TF_ProducaoAutomatizada::FimDaThread(TThreadLeitura* thread) {
    const bool daExecucao = threadDaExecucao_ == thread;
    if (daExecucao)
        threadDaExecucao_ = nullptr;
    ExecutarDepoisThread(thread, thread->Terminated());
    if (daExecucao && fechamentoPendente_)
        deleteLater();
}

void TF_ProducaoAutomatizada::AguardaFimDaThread() {
    // A QPointer, because its queued deleteLater can free the object while the local loop below
    // runs events.
    QPointer<TThreadLeitura> thread = threadDaExecucao_;
    if (!thread)
        return;
    if (thread->isRunning() && QCoreApplication::instance()) {
        // The thread may be waiting for the main thread (a dialog, a synchronised call): the
        // main thread keeps running its events until the end.
        QEventLoop laco;
        connect(thread, &QThread::finished, &laco, &QEventLoop::quit, Qt::QueuedConnection);
        // Checked again after connecting: if the thread ended in between, its finished signal has
        // already gone and exec would never return.
        if (thread->isRunning())
            laco.exec();
    }
    if (thread)
        thread->AguardaFim();
}

void TF_ProducaoAutomatizada::ControlaProcesso(qint16 acao) {
    // 1 starts a run; any other value stops it.
    if (acao == 1) {
        DefineBordas(false);
        vErroThread = false;
        // The restart choice is fixed when the run starts. ExecutarDepoisThread reads it through
        // Estado, which the thread shares.
        vReiniciaThread = cbReiniciaThread->isChecked();
        DefineProgresso(QT_TR_NOOP("Aguardando a pesagem..."));
        emExecucao_ = true;
        MostraBotaoInicio();
        DefineCorPainel(CorVermelha);
        // With a thread: the restart timer for an "Asuan" line, the thread's per-reading reset,
        // its yield switch and language, and its start.
        if (ThreadLeitura) {
            if (ThreadLeitura->vEsteira == QLatin1String("Asuan"))
                TimerThread->start();
            ThreadLeitura->PreparaInicio();
            // Only a thread that has neither run nor finished is started.
            if (!ThreadLeitura->isRunning() && !ThreadLeitura->isFinished())
                ThreadLeitura->start();
        }
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
    } else {
        DefineBordas(true);
        DefineProgresso(QT_TR_NOOP("Parado"));
        emExecucao_ = false;
        MostraBotaoInicio();
        DefineCorPainel(CorVerde);
        // With a thread: the supplier's connections are closed ("Asuan": the write tag set to
        // "0" first), the thread is asked to terminate and "Finalizando Processo" is logged.
        if (ThreadLeitura) {
            if (ThreadLeitura->vEsteira == QLatin1String("Asuan")) {
                TimerThread->stop();
            } else if (ThreadLeitura->vEsteira == QLatin1String("Aplipack")) {
                ssClientAutomatizacao->abort();
            } else if (ThreadLeitura->vEsteira == QLatin1String("Torfresma")) {
                for (QTcpSocket* c : ssServerAutomatizacao->findChildren<QTcpSocket*>())
                    c->abort();
                ssServerAutomatizacao->close();
            }
            ThreadLeitura->AntesDeParar();
            // Only a thread not yet asked to end is disconnected and terminated, so a second stop
            // doesn't repeat these steps.
            if (!ThreadLeitura->Terminated()) {
                ThreadLeitura->DesconectarThread();
                ThreadLeitura->Terminate();
            }
            Monitoragem(QStringLiteral("Finalizando Processo"));
        }
        DBLookupComboBox1->setEnabled(true);
        cxDateEdit1->setEnabled(true);
    }
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread(TThreadLeitura* Sender, bool terminacaoPedida) {
    // The end of an earlier run (the restart timer has already started the next one) leaves the
    // running console alone.
    if (ThreadLeitura && Sender != ThreadLeitura)
        return;
    DefineProgresso(QT_TR_NOOP("Parado"));
    // The stop steps still know the ending thread.
    if (vErroThread)
        ControlaProcesso(0);
    ThreadLeitura = nullptr;
    // A restart after an error is a new run, as the restart timer makes it.
    if (vReiniciaThread && terminacaoPedida && !emExecucao_ && !fechamentoPendente_)
        ReiniciaAutomaticamente();
}

void TF_ProducaoAutomatizada::ReiniciaAutomaticamente() {
    TimerReinicio->stop();
    if (emExecucao_ || fechamentoPendente_)
        return;
    // What kept the run from starting. Not shown in a dialog: a try every few seconds would put
    // one dialog after the other in front of the operator.
    QString falha;
    bool bancoDeDados = false;
    try {
        btnInicioClick();
    } catch (const db::DatabaseError&) {
        falha = exceptionMessage(std::current_exception());
        bancoDeDados = true;
    } catch (...) {
        falha = exceptionMessage(std::current_exception());
    }
    // emExecucao_ stays true only if ControlaProcesso(1) completed. A start that DesfazInicio
    // undid after a failure leaves it false.
    if (emExecucao_)
        return;
    if (falha.isEmpty()) {
        // The set-up was abandoned after telling the operator why (no scale parametrised, no
        // serial port): the station's parameters, which waiting does not change. The console
        // stays stopped, as a start by the operator leaves it.
        Monitoragem(QStringLiteral("Reinício automático abandonado pela preparação da leitura"));
        DefineProgresso(QT_TR_NOOP("Parado"));
        return;
    }
    Monitoragem(QStringLiteral("Reinício automático falhou: ") + falha);
    if (!cbReiniciaThread->isChecked()) {
        DefineProgresso(QT_TR_NOOP("Parado"));
        return;
    }
    // Two waiting texts tell a database failure apart from any other. Either way, the one-shot
    // timer tries again in 5 seconds.
    DefineProgresso(bancoDeDados ? QT_TR_NOOP("Aguardando o banco de dados para reiniciar...")
                                 : QT_TR_NOOP("Aguardando para reiniciar o processo..."));
    TimerReinicio->start();
}

// Mirrors the box into Estado. Unchecking it while a retry waits cancels that retry; any other
// change does nothing more here.
void TF_ProducaoAutomatizada::cbReiniciaThreadChange(bool marcado) {
    Estado->cbReiniciaThreadMarcado = marcado;
    if (marcado || !TimerReinicio->isActive())
        return;
    // No more tries: the console is just stopped.
    TimerReinicio->stop();
    Monitoragem(QStringLiteral("Reinício automático cancelado"));
    DefineProgresso(QT_TR_NOOP("Parado"));
}

// Two clicks in a row. The first stops the running line, which clears vReiniciaThread. The second
// starts a fresh run with a new thread. If the console happens to be stopped, the first click
// starts and the second stops.
void TF_ProducaoAutomatizada::TimerThreadTimer() {
    btnInicioClick();
    btnInicioClick();
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* e) {
    guarded([this] { FormClose(); }, this);
    if (threadDaExecucao_ && threadDaExecucao_->isRunning()) {
        // A thread that still runs uses the console until its end: the window is hidden now
        // and destroyed after the thread's end handler.
        if (testAttribute(Qt::WA_DeleteOnClose)) {
            // Turning off WA_DeleteOnClose keeps Qt from deleting the window now.
            // fechamentoPendente_ makes FimDaThread delete it later and blocks further restarts.
            setAttribute(Qt::WA_DeleteOnClose, false);
            fechamentoPendente_ = true;
        }
    } else if (threadDaExecucao_ && !threadDaExecucao_->isFinished()) {
        // Built but never started: it has no end to wait for.
        threadDaExecucao_->deleteLater();
        threadDaExecucao_ = nullptr;
    }
    e->accept();
}

// Asks the current thread to end and clears ThreadLeitura, so its later end handler treats it as
// the current run. Both timers stop, so no restart or retry fires after the close.
void TF_ProducaoAutomatizada::FormClose() {
    if (ThreadLeitura && !ThreadLeitura->Terminated())
        ThreadLeitura->Terminate();
    ThreadLeitura = nullptr;
    TimerThread->stop();
    TimerReinicio->stop();
    Buffers.Acorda();
}

void TF_ProducaoAutomatizada::FechaTodos() {
    // QPointers, because closing one console can delete it at once through WA_DeleteOnClose.
    QList<QPointer<TF_ProducaoAutomatizada>> abertos;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* console = qobject_cast<TF_ProducaoAutomatizada*>(w))
            abertos.append(console);
    }
    for (const auto& console : std::as_const(abertos)) {
        if (!console)
            continue;
        // The window is forced to delete on close. closeEvent still postpones deletion while its
        // thread runs, and the deletion below then completes it.
        console->setAttribute(Qt::WA_DeleteOnClose, true);
        console->fechamentoPendente_ = false;
        console->close();
    }
    // A console whose thread still runs goes after the thread's end (its end handler runs
    // first); the others go now.
    for (const auto& console : std::as_const(abertos)) {
        if (console)
            console->AguardaFimDaThread();
        // Delivers queued calls, among them FimDaThread for this console's thread, so the end
        // handler runs before the window is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (console)
            delete console.data();
    }
    // The released thread objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TF_ProducaoAutomatizada::edtprogressoChange(const QString& texto) {
    QPalette p = edtprogresso->palette();
    // Red for the stopped text in the current language; black for any other status.
    p.setColor(QPalette::Text, texto == tr("Parado") ? QColor(Qt::red) : QColor(Qt::black));
    edtprogresso->setPalette(p);
}

// Checking the box clears the log first. monitorar_ gates Monitoragem, so nothing is logged while
// the box is unchecked.
void TF_ProducaoAutomatizada::cbMonitorarClick() {
    const bool marcado = cbMonitorar->isChecked();
    if (marcado)
        mmMonitorar->clear();
    pnlLog->setVisible(marcado);
    mmMonitorar->setVisible(marcado);
    monitorar_ = marcado;
}

// The reading thread can call this. The line is time-stamped on the caller's thread, then appended
// through a queued call, because widgets may be touched only on the console's thread.
void TF_ProducaoAutomatizada::Monitoragem(const QString& FMsg) {
    if (!monitorar_)
        return;
    const QString linha =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")) +
        QStringLiteral(": ") + FMsg;
    if (QThread::currentThread() == thread()) {
        mmMonitorar->appendPlainText(linha);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, linha] { mmMonitorar->appendPlainText(linha); }, Qt::QueuedConnection);
}

// Follows the same thread rule as Monitoragem. texto must be a QT_TR_NOOP literal: it outlives the
// call and is translated on the main thread. The QPointer drops the update if the console is gone
// by then.
void TF_ProducaoAutomatizada::MostraSituacao(const char* texto) {
    QPointer<TF_ProducaoAutomatizada> console(this);
    const auto mostra = [console, texto] {
        if (console)
            console->DefineProgresso(texto);
    };
    if (QThread::currentThread() == thread())
        mostra();
    else
        QMetaObject::invokeMethod(this, mostra, Qt::QueuedConnection);
}

// Refreshes the grid from any thread by running btnatualizarClick on the console's thread.
void TF_ProducaoAutomatizada::AtualizaGrade() {
    if (QThread::currentThread() == thread()) {
        btnatualizarClick();
        return;
    }
    QMetaObject::invokeMethod(this, guard([this] { btnatualizarClick(); }, this),
                              Qt::QueuedConnection);
}

void TF_ProducaoAutomatizada::ParaProcesso() {
    ControlaProcesso(0);
}

void TF_ProducaoAutomatizada::LimpaMonitor() {
    mmMonitorar->clear();
}

// Gives the thread the console's statement component to copy. An unknown name throws
// std::invalid_argument instead of returning null.
const db::Query& TF_ProducaoAutomatizada::ModeloDeConsulta(const QString& nome) {
    const db::Query* modelo = ConsultaDaAquisicao(nome);
    if (!modelo)
        throw std::invalid_argument(
            QStringLiteral("Consulta desconhecida: %1").arg(nome).toStdString());
    return *modelo;
}

bool TF_ProducaoAutomatizada::PrimeiraLinhaDoFornecedor(const QString& fornecedor, QString& host,
                                                        int& porta) {
    // One supplier name selects the first validation query; any other name selects the second.
    // With that query closed or empty, the method returns false and leaves host and porta
    // untouched.
    db::Query& linhas = fornecedor == QLatin1String("Aplipack") ? Q_ValidaTodasLinhasAplipack
                                                                : Q_ValidaTodasLinhasTorfresma;
    if (!linhas.Active() || linhas.IsEmpty())
        return false;
    linhas.First();
    host = linhas.FieldByName(QStringLiteral("host_automatizacao")).AsString();
    porta = linhas.FieldByName(QStringLiteral("port_automatizacao")).AsInteger();
    return true;
}

ConsoleDaLinha::TagsPLC TF_ProducaoAutomatizada::ParametrosPLC(const QVariant& empresa,
                                                               const QString& estacao) {
    Q_ParametrosPLC.Close();
    Q_ParametrosPLC.ParamByName(QStringLiteral("codigo_empresa"))
        .SetValue(db::FieldType::Float, empresa);
    Q_ParametrosPLC.ParamByName(QStringLiteral("estacao")).SetAsString(estacao);
    Q_ParametrosPLC.Open();
    TagsPLC tags;
    // With no matching row, the tags come back default-constructed.
    if (Q_ParametrosPLC.IsEmpty())
        return tags;
    tags.servidor = Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_SERVER")).AsString();
    tags.identificador =
        Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_IDENTIFICADOR")).AsString();
    tags.leitura = Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_READ_ITEM1")).AsString();
    tags.escrita = Q_ParametrosPLC.FieldByName(QStringLiteral("PLC_TAG_WRITE_ITEM1")).AsString();
    return tags;
}

// The line id is read under the lock. Recarrega then runs the lambda, which reopens MainTable for
// that line and the chosen date. With Q_Empresa closed, the line parameter gets a null QVariant.
void TF_ProducaoAutomatizada::btnatualizarClick() {
    const double data = db::toDateTimeNumber(cxDateEdit1->date());
    QVariant linha;
    {
        std::lock_guard lock(SecaoDados);
        linha = Q_Empresa.Active()
                    ? Q_Empresa.FieldByName(QStringLiteral("id_linha_producao")).Value()
                    : QVariant();
    }
    DS_MainTable->Recarrega([&] {
        MainTable.Close();
        MainTable.ParamByName(QStringLiteral("data_criacao")).SetAsDate(data);
        MainTable.ParamByName(QStringLiteral("id_linha_producao"))
            .SetValue(db::FieldType::Float, linha);
        MainTable.Open();
    });
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick() {
    // Reopened on each click, so the table shows the current error list.
    Q_ListError.Close();
    Q_ListError.Open();
    ppRListError.setDataSource(std::make_shared<report::QueryDataSource>(Q_ListError));
    // Shown on the screen; the preview goes when it returns, also after a failure.
    const std::unique_ptr<TF_Preview> preview = std::make_unique<TF_Preview>(this);
    preview->Execute(ppRListError);
}

void TF_ProducaoAutomatizada::ppRListErrorBeforePrint(report::Report& relatorio) {
    report::Element* imagem = relatorio.findElement(QStringLiteral("ppImage2"));
    // Loads the logo once per layout: ppImage2Tag becomes 1 at the first print and Retraduz resets
    // it to 0. It is set before loading, so a failed load is not tried again on every print; a
    // null logo leaves the image empty.
    if (!imagem || !imagem->visible || ppImage2Tag != 0)
        return;
    ppImage2Tag = 1;
    try {
        if (const std::unique_ptr<QImage> logo = LogotipoEmpresa())
            imagem->image = *logo;
    } catch (...) {
        // The table prints without the logo.
    }
}

bool TF_ProducaoAutomatizada::PortIsOpen(int APort, const QString& AAddress) {
    try {
        QTcpSocket cliente;
        // Probes the port by connecting, blocking the calling thread for up to 200 ms. The socket
        // is aborted at once either way.
        cliente.connectToHost(AAddress, quint16(APort));
        const bool aberta = cliente.waitForConnected(200);
        cliente.abort();
        return aberta;
    } catch (...) {
        return false;
    }
}

void TF_ProducaoAutomatizada::DataPacketLeitorPacket(const QString& pacote) {
    // The reader's packet is trimmed before it is stored in its slot of Buffers.
    Buffers.Define(BuffersRecepcao::vRetornoComPortLeitor, TrimTexto(pacote));
}

void TF_ProducaoAutomatizada::DataPacketBalancaPacket(const QString& pacote) {
    ::DataPacketBalancaPacket(Buffers, pacote);
}

void TF_ProducaoAutomatizada::ssClientBalancaRead(QTcpSocket* socket) {
    ::ssClientBalancaRead(Buffers, *socket);
}

void TF_ProducaoAutomatizada::ssClientAutomatizacaoRead(QTcpSocket* socket) {
    const QByteArray recebido = socket->readAll();
    // Reads everything available as Latin-1 and trims it. ssServerAutomatizacaoClientRead stores
    // its data untrimmed.
    Buffers.Define(BuffersRecepcao::vRetornossClientAutomatizacao,
                   TrimTexto(QString::fromLatin1(recebido)));
}

void TF_ProducaoAutomatizada::ssServerAutomatizacaoClientRead(QTcpSocket* cliente) {
    const QByteArray recebido = cliente->readAll();
    Buffers.Define(BuffersRecepcao::vRetornossServerAutomatizacao, QString::fromLatin1(recebido));
}

void TF_ProducaoAutomatizada::LigaDataPacketLeitor(PacketSplitter* pacote) {
    connect(pacote, &PacketSplitter::Pacote, this,
            guard([this](const QString& p) { DataPacketLeitorPacket(p); }, this));
}

void TF_ProducaoAutomatizada::LigaDataPacketBalanca(PacketSplitter* pacote) {
    connect(pacote, &PacketSplitter::Pacote, this,
            guard([this](const QString& p) { DataPacketBalancaPacket(p); }, this));
}

void TF_ProducaoAutomatizada::LigassClientBalanca(QTcpSocket* socket) {
    // The QPointer keeps the handler from using a socket that has already been deleted.
    QPointer<QTcpSocket> s(socket);
    connect(socket, &QTcpSocket::readyRead, this,
            guard(
                [this, s] {
                    if (s)
                        ssClientBalancaRead(s);
                },
                this));
}

void TF_ProducaoAutomatizada::LigassClientAutomatizacao(QTcpSocket* socket) {
    QPointer<QTcpSocket> s(socket);
    connect(socket, &QTcpSocket::readyRead, this,
            guard(
                [this, s] {
                    if (s)
                        ssClientAutomatizacaoRead(s);
                },
                this));
    // Socket errors are silenced: the thread only sees that nothing arrives.
    connect(socket, &QTcpSocket::errorOccurred, this, [](QAbstractSocket::SocketError) {});
}

void TF_ProducaoAutomatizada::LigassServerAutomatizacao(QTcpServer* servidor) {
    QPointer<QTcpServer> srv(servidor);
    connect(servidor, &QTcpServer::newConnection, this,
            guard(
                [this, srv] {
                    // Accepts every pending client at each signal. Each client feeds Buffers on
                    // readyRead, has its errors silenced and deletes itself on disconnect. The
                    // clients are children of the server, which is how ControlaProcesso finds them
                    // to abort.
                    while (srv && srv->hasPendingConnections()) {
                        QTcpSocket* c = srv->nextPendingConnection();
                        QPointer<QTcpSocket> cliente(c);
                        connect(c, &QTcpSocket::readyRead, this,
                                guard(
                                    [this, cliente] {
                                        if (cliente)
                                            ssServerAutomatizacaoClientRead(cliente);
                                    },
                                    this));
                        connect(c, &QTcpSocket::errorOccurred, this,
                                [](QAbstractSocket::SocketError) {});
                        connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
                    }
                },
                this));
    connect(servidor, &QTcpServer::acceptError, this, [](QAbstractSocket::SocketError) {});
}

// Shows the window application-modal and blocks in a local loop until the window is destroyed, not
// merely closed. With WA_DeleteOnClose a close usually does both.
void TF_ProducaoAutomatizada::ExibeModal() {
    QPointer<TF_ProducaoAutomatizada> eu(this);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop laco;
    connect(this, &QObject::destroyed, &laco, &QEventLoop::quit);
    show();
    // show() runs FormShow. If the window was destroyed meanwhile, the loop is not entered.
    if (eu)
        laco.exec();
}

bool TF_ProducaoAutomatizada::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F10) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this) {
            // F10 acts as the start button while it is enabled.
            if (pnInicio->isEnabled())
                guarded([this] { btnInicioClick(); }, this);
            // F10 is consumed for every widget of this window, even while the panel is disabled.
            return true;
        }
    }
    if (watched == DBLookupComboBox1 && e->type() == QEvent::FocusOut)
        guarded([this] { AtualizaBotaoInicio(); }, this);
    return QWidget::eventFilter(watched, e);
}
