#pragma once

#include <QDialog>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// Ancestor of the library's simple windows: a white tool strip at the top and the window's
// own contents below it (in Client).
class TF_Global_Form5 : public QDialog {
    Q_OBJECT

public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QToolBar* ToolBar1;
    QFrame* Bevel_Panel;
    // The area below the tool strip; descendants put their controls in ClientLayout.
    QWidget* Client;
    QVBoxLayout* ClientLayout;

    // A tool strip button 70 × 26 pixels, bold navy caption.
    QToolButton* AddToolButton(const QString& name, const QString& caption, const QString& hint);

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    // The placeholder title as last set; a title set by anyone else is left alone.
    QString placeholderTitle_;
};

// Base window for simple screens: an exit button, Escape to close and Enter to move between
// fields (in a data grid to the next column; in a multi-line text the key is left alone).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT

public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    bool enterPressed(QWidget* focus);
    QAction* sair_;
};
