#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The library's large modal message box: a bold red message over three buttons (results
// QMessageBox::Yes, Ok and No), with an optional error sound when it is shown.
class TF_MensagemPadrao : public QDialog {
    Q_OBJECT

public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnSim;
    QPushButton* btnOk;
    QPushButton* btnNao;
    // Play the error sound when shown.
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
};

// Shows the text, trimmed and with its CR or CR LF line breaks as lines, modally with only the
// "Ok" button, in the given font size (points), playing the error sound first when asked. Main
// thread only (other threads go through DialogService::standardMessage).
void ExibeMensagemPadrao(const QString& text, int fontSize, bool playErrorSound);
