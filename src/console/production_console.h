#pragma once

#include "acquisition/acquisition_thread.h"
#include "acquisition/console_interface.h"
#include "console_data_sets.h"
#include "console_statements.h"
#include "peripherals/reception_buffers.h"
#include "report/report.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <mutex>

class ModeloLeituras;
class PacketSplitter;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSerialPort;
class QTableView;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QToolButton;
class TF_ProducaoAutomatizada;

// The console of the current run, or nullptr. The acquisition thread and the calls it queues
// reach the console only through it. Set by the console's constructor, cleared when it goes.
extern TF_ProducaoAutomatizada* F_ProducaoAutomatizada;
// The acquisition thread of the current run, or nullptr: set by the start action, cleared by the
// end handler once the run's stop steps ran, and by closing the console. It also reads nullptr
// once the thread object was released.
extern QPointer<TThreadLeitura> ThreadLeitura;

// The operator's window of an automated boxing line: the line, the production date and the
// workstation, the start/stop button (also F10), the status of the run, the grid of the day's
// readings coloured by error code, the hidden monitor log and the table of error codes. It
// carries the data sets it opens itself and the statements the acquisition thread copies, and
// lends the thread the receive handlers of its serial ports and sockets.
//
// The console runs on the main thread. What it shares with the acquisition thread is the run
// state (EstadoExecucao: Buffers, the flags vErroThread and vReiniciaThread, codigoSIF, the
// workstation text, and the data sets Q_Empresa, Q_Parametros, Q_ParametrosProducao and
// Q_Processo used while holding SecaoDados); the members of the same names below refer to it.
// The thread reaches the window only through ConsoleDaLinha, whose calls are queued to the main
// thread. Nobody waits for the main thread while holding SecaoDados.
//
// Closing the console asks a running thread to terminate; the window is hidden at once and
// destroyed after the thread's end handler ran.
class TF_ProducaoAutomatizada : public QWidget,
                                public ConsultasConsole,
                                public ConsultasAquisicao,
                                public ConsoleDaLinha {
    Q_OBJECT

public:
    explicit TF_ProducaoAutomatizada(QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    // Controls.
    QFrame* Panel1;
    QLabel* Label1;
    QComboBox* DBLookupComboBox1; // the lines of Q_Empresa (shown field DESCRICAO)
    QLabel* Label2;
    QDateEdit* cxDateEdit1; // its minimum date stands for "no date" and shows empty
    QLabel* Label3;
    QLineEdit* edtestacao;
    QLineEdit* edtprogresso;
    QFrame* pnInicio;
    QToolButton* btnInicio;
    QFrame* Panel2;
    QToolButton* btnatualizar;
    QToolButton* btnTabelaErros;
    QTableView* cxGrid1;
    ModeloLeituras* DS_MainTable;
    QFrame* Panel3;
    QLabel* Label4;
    QFrame* pnERROR_9999;
    QLabel* Label5;
    QFrame* pnERROR_0005;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QCheckBox* cbReiniciaThread;
    QCheckBox* cbMonitorar;
    QFrame* pnlLog;
    QPlainTextEdit* mmMonitorar;
    QTimer* TimerThread;
    // The next try of an automatic restart whose start failed (single shot, 5 s); see
    // ExecutarDepoisThread.
    QTimer* TimerReinicio;

    // The templates of the line's connections: never opened by the console; the thread's copies
    // are owned by the console and get the console's handlers through the Liga* calls below.
    QSerialPort* ComPortLeitor;
    QSerialPort* ComPortBalanca;
    PacketSplitter* DataPacketLeitor;
    PacketSplitter* DataPacketBalanca;
    QTcpSocket* ssClientBalanca;
    QTcpSocket* ssClientAutomatizacao;
    QTcpServer* ssServerAutomatizacao;

    // The error-code table and the tag of its logo image (1 once the logo was loaded).
    report::Report ppRListError;
    int ppImage2Tag = 0;

    // Run state shared with the acquisition thread (members of Estado).
    std::atomic<bool>& vErroThread;
    std::atomic<bool>& vReiniciaThread;
    // vRetornoComPortLeitor, vRetornoComPortBalanca, vRetornossClientBalanca,
    // vRetornossClientAutomatizacao, vRetornossServerAutomatizacao and vControleValor.
    BuffersRecepcao& Buffers;
    qint32 codControleConexao = 0;
    std::atomic<qint32>& codigoSIF;
    // Held by whoever reads or moves Q_Empresa, Q_Parametros, Q_ParametrosProducao, Q_Processo.
    SecaoDadosMutex& SecaoDados;

    // Builds a suspended acquisition thread for the console's selected line; nullptr when its
    // set-up was abandoned (the console then stays stopped); an exception is shown. By default
    // TThreadLeitura::Cria; tests put threads of their own. Without one, starting only switches
    // the console to running.
    static std::function<TThreadLeitura*(TF_ProducaoAutomatizada&)> CriaThreadLeitura;

    // Appends "dd/mm/yyyy hh:mm:ss:zzz: FMsg" to the monitor log when monitoring is on. Any
    // thread may call it; the line is added on the main thread.
    void Monitoragem(const QString& FMsg) override;
    // What the acquisition thread needs of the console (ConsoleDaLinha).
    void MostraSituacao(const char* texto) override;
    void AtualizaGrade() override;
    void ParaProcesso() override;
    void LimpaMonitor() override;
    const db::Query& ModeloDeConsulta(const QString& nome) override;
    QObject* DonoDasConexoes() override { return this; }
    bool PrimeiraLinhaDoFornecedor(const QString& fornecedor, QString& host, int& porta) override;
    TagsPLC ParametrosPLC(const QVariant& empresa, const QString& estacao) override;
    // 1: running state, 0: stopped state.
    void ControlaProcesso(qint16 acao);
    void AtualizaBotaoInicio();
    // The end of an acquisition thread (on the main thread): `terminacaoPedida` tells whether it
    // had been asked to terminate. The stop steps run with the ending thread still known as
    // ThreadLeitura, which is cleared afterwards. A run that ended on an error with restarting
    // requested starts again; a restart whose start fails (the plant database away, say) is
    // tried again by TimerReinicio until a run starts, the restart box is unticked, the operator
    // starts or stops himself, or the console closes. Its failures are shown in the status field
    // and the monitor log, never in a dialog.
    void ExecutarDepoisThread(TThreadLeitura* Sender, bool terminacaoPedida);
    // The acquisition thread of this console's run, until its end handler ran.
    TThreadLeitura* ThreadDaExecucao() const { return threadDaExecucao_; }
    // Refreshes the readings grid for the selected line and date.
    void btnatualizarClick();
    void btnInicioClick();
    void btnTabelaErrosClick();
    // True when a TCP connection to AAddress:APort succeeds within 200 ms.
    static bool PortIsOpen(int APort, const QString& AAddress);

    // The workstation text (edtestacao), from any thread.
    QString TextoEstacao() const { return Estado->TextoEstacao(); }
    // The start panel's colour and the date edit's "has a date".
    QColor CorPainelInicio() const;
    bool DataInformada() const;

    // Receive handlers: each stores the text received, replacing the previous one.
    void DataPacketLeitorPacket(const QString& pacote);
    void DataPacketBalancaPacket(const QString& pacote);
    void ssClientBalancaRead(QTcpSocket* socket);
    void ssClientAutomatizacaoRead(QTcpSocket* socket);
    void ssServerAutomatizacaoClientRead(QTcpSocket* cliente);

    // Gives a connection of the thread the console's handlers (errors of the sockets are
    // silenced; the scale socket's copy gets no error handler).
    void LigaDataPacketLeitor(PacketSplitter* pacote) override;
    void LigaDataPacketBalanca(PacketSplitter* pacote) override;
    void LigassClientBalanca(QTcpSocket* socket) override;
    void LigassClientAutomatizacao(QTcpSocket* socket) override;
    void LigassServerAutomatizacao(QTcpServer* servidor) override;

    // Shows the console as a modal window and returns when it has closed (and destroyed
    // itself).
    void ExibeModal();
    // Closes every console still open and returns once each is destroyed (their threads ended).
    static void FechaTodos();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void CriaControles();
    // The window's texts in the active language.
    void Retraduz();
    void MostraTitulo();
    void MostraBotaoInicio();
    // Shows one of the console's own status texts (its untranslated source).
    void DefineProgresso(const char* texto);
    void FormShow();
    void FormClose();
    // Takes the thread built by the start action as this run's, with its end handler and its
    // release after it.
    void AdotaThread(TThreadLeitura* thread);
    // A start whose preparation failed before its thread ran: the console stopped again and the
    // never started thread released.
    void DesfazInicio(TThreadLeitura* thread);
    // The thread's `finished`, queued to the main thread.
    void FimDaThread(TThreadLeitura* thread);
    // Waits, running the main thread's events, until this console's thread has ended.
    void AguardaFimDaThread();
    void Q_EmpresaAfterScroll();
    void SelecionaLinha(int indice);
    void edtprogressoChange(const QString& texto);
    void cbMonitorarClick();
    void TimerThreadTimer();
    // One try of the automatic restart; a failed one arms TimerReinicio.
    void ReiniciaAutomaticamente();
    void cbReiniciaThreadChange(bool marcado);
    void ppRListErrorBeforePrint(report::Report& relatorio);
    void DefineBordas(bool podeFechar);
    void DefineCorPainel(const QColor& cor);

    bool trocandoBordas_ = false;
    bool exibido_ = false;
    // Running state: btnInicio shows "Parar" while set, "Iniciar" otherwise. Decisions go by
    // this flag, not by the caption, which follows the active language.
    bool emExecucao_ = false;
    // The selected line's belt is an "Asuan" one (the window's title names it).
    bool linhaAsuan_ = false;
    // The status text last set by the console, untranslated and as shown.
    const char* progressoFonte_ = nullptr;
    QString progressoMostrado_;
    std::atomic<bool> monitorar_{false};
    // This console's thread, from the start action to its end handler (ThreadLeitura is cleared
    // by closing the console, this is not).
    QPointer<TThreadLeitura> threadDaExecucao_;
    // Closed while its thread still ran: destroyed after the thread's end.
    bool fechamentoPendente_ = false;
};
