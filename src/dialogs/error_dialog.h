#pragma once

#include <QDialog>
#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// The library's error dialog. Translate is the library's exception handler: it shows the
// user's wording of an error (asked of the database), or, for a failure of the accounting
// integration ("CTB_ONLINE" in the message), records and lists the accounting
// inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Errors of the database statements leave Translate (the exception guard then shows them
    // in a plain box).
    void Translate(QObject* sender, const QString& message);
    void Translate(QObject* sender, const std::exception& e);

    // The technical information for the clipboard: five lines, each ended by CR LF.
    QString InformacoesTecnicas() const;
    void Copiarinformaestcnicas1Click();

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    // The technical message of the last exception shown.
    QString sMensagemTecnica;

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    void accountingFailure();
};
