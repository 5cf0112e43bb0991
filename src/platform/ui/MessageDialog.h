#pragma once

#include <QDialog>
#include <QFlags>
#include <QList>
#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QHBoxLayout;

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

enum TMsgDlgBtn : unsigned
{
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

/** The width in pixels of `Text` drawn on one line in `Font`; every character counts, "&" too. */
int MeasureTextWidth(const QString& Text, const QFont& Font);

/**
 * The standard message dialog: an icon by type, the text wrapped at word boundaries within half the
 * screen's width, and one row of buttons in their fixed order (Yes, No, OK, Cancel, Abort, Retry,
 * Ignore, All, No to all, Yes to all, Help, Close) with standard captions and one common width.
 *
 * exec() returns the result of the pressed button (6, 7, 1, 2, 3, 4, 5, 12, 13, 14; Help does not
 * close; Close gives 8) and 2 when the dialog is closed through its title bar. Enter presses the
 * button that has the focus; the default button (OK, else Yes, else Retry) has it at first, and
 * without one no button has it until the user moves it there. Escape presses the cancel button
 * (Cancel, else No, else OK); without such a button the key does nothing.
 *
 * Changing a button's caption or width lays the row out again (buttons side by side, the row
 * centred, the window grown or shrunk to fit), so a wide caption never overlaps its neighbour.
 */
class MessageDialog final : public QDialog
{
    Q_OBJECT

public:
    MessageDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent = nullptr);
    ~MessageDialog() override;

    /** The result a button of this kind returns (0 for Help, which does not close the dialog). */
    static int resultOf(TMsgDlgBtn kind);
    /** The standard caption of a button kind. */
    static QString standardCaption(TMsgDlgBtn kind);

    /** The buttons in their left-to-right order. */
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    /** The button of a kind, or null when the set lacks it. */
    QPushButton* button(TMsgDlgBtn kind) const;
    QPushButton* defaultButton() const { return m_default; }
    QPushButton* cancelButton() const { return m_cancel; }
    /** The icon's label, or null for the custom type. */
    QLabel* iconLabel() const { return m_icon; }
    QLabel* textLabel() const { return m_text; }
    /** The width the standard layout gives every button. */
    int standardButtonWidth() const { return m_standardWidth; }

    /** Sets a button's caption and fixed width, then lays the row and the window out again. */
    void setButtonCaption(QPushButton* button, const QString& caption, int width);

    /** Re-centres the window on the primary screen, after its size has changed. */
    void centreOnScreen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    /** Closing through the title bar (or any other rejection) returns 2. */
    void reject() override;

private:
    void relayout();

    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QHBoxLayout* m_row = nullptr;
    QList<QPushButton*> m_buttons;
    QPushButton* m_default = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_standardWidth = 0;
};
