/*
 * Builds a modal message box from a text, a type and a set of button flags, sizes it to its
 * contents and centres it on the primary screen. The constructor works in a fixed order: icon and
 * text, then the buttons from the table kButtonKinds, then their common width, then the default
 * and cancel buttons, which are looked up among those just made. A click on a button other than
 * Help ends the dialog with that button's result. Enter and Escape are turned into clicks and so
 * take the same path, while other rejections end in reject(). Later caption changes go through
 * relayout() again.
 */
#include "platform/ui/MessageDialog.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/FixedDialog.h"
#include "platform/ui/WrappedLabel.h"

namespace
{
    // One row of the button table: the flag that asks for the button, the value exec() returns for
    // it, and its caption in UTF-8.
    struct ButtonKind
    {
        TMsgDlgBtn kind;
        int result;
        const char* caption;
    };

    // The fixed left-to-right order of the row.
    constexpr std::array<ButtonKind, 12> kButtonKinds{{
        {mbYes, 6, "Evet"},
        {mbNo, 7, "Hayır"},
        {mbOK, 1, "Tamam"},
        {mbCancel, 2, "İptal"},
        {mbAbort, 3, "Durdur"},
        {mbRetry, 4, "Yeniden Dene"},
        {mbIgnore, 5, "Yoksay"},
        {mbAll, 12, "Tümü"},
        {mbNoToAll, 13, "Tümüne Hayır"},
        {mbYesToAll, 14, "Tümüne Evet"},
        {mbHelp, 0, "Yardım"},
        {mbClose, 8, "Kapat"},
    }};

    constexpr int kMinimumButtonWidth = 75;
    constexpr int kButtonMargin = 16;
    // The same value as the result of mbCancel, so a caller cannot tell a title bar close from
    // Cancel.
    constexpr int kClosedByTitleBar = 2;
    // Each button carries its kind under this property name, so button() still finds it after its
    // caption has changed.
    const char* const kKindProperty = "meltoraButtonKind";

    QString titleFor(TMsgDlgType type)
    {
        switch (type) {
        case mtWarning:
            return QStringLiteral("Uyarı");
        case mtError:
            return QStringLiteral("Hata");
        case mtInformation:
            return QStringLiteral("Bilgi");
        case mtConfirmation:
            return QStringLiteral("Onay");
        case mtCustom:
            break;
        }
        // Only mtCustom gets here: such a dialog is titled with the application's name.
        return QApplication::applicationDisplayName();
    }

    QStyle::StandardPixmap iconFor(TMsgDlgType type)
    {
        switch (type) {
        case mtWarning:
            return QStyle::SP_MessageBoxWarning;
        case mtError:
            return QStyle::SP_MessageBoxCritical;
        case mtInformation:
            return QStyle::SP_MessageBoxInformation;
        case mtConfirmation:
        case mtCustom:
            break;
        }
        return QStyle::SP_MessageBoxQuestion;
    }

    int halfScreenWidth()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen a width of 640 pixels stands in.
        return screen ? std::max(1, screen->geometry().width() / 2) : 640;
    }
} // namespace

int MeasureTextWidth(const QString& Text, const QFont& Font)
{
    // horizontalAdvance takes the text literally: no mnemonic handling, so "&" is measured too.
    return QFontMetrics(Font).horizontalAdvance(Text);
}

// A kind that is not in the table gives 0, the same as Help.
int MessageDialog::resultOf(TMsgDlgBtn kind)
{
    for (const ButtonKind& entry : kButtonKinds) {
        if (entry.kind == kind) {
            return entry.result;
        }
    }
    return 0;
}

QString MessageDialog::standardCaption(TMsgDlgBtn kind)
{
    for (const ButtonKind& entry : kButtonKinds) {
        if (entry.kind == kind) {
            return QString::fromUtf8(entry.caption);
        }
    }
    return {};
}

MessageDialog::MessageDialog(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MessageDialog"));
    setWindowTitle(titleFor(type));
    FixedDialog::setUp(this);
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    // Ties the window to the size its layout asks for, so it follows the buttons when relayout()
    // runs and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    if (type != mtCustom) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("Image"));
        const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        m_icon->setPixmap(style()->standardIcon(iconFor(type), nullptr, this).pixmap(extent, extent));
        m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        top->addWidget(m_icon, 0, Qt::AlignTop);
    }

    // The callers' texts come from servers too: they are shown as plain text, never as markup.
    QString plain = text;
    // The pair must be replaced first: the other way round, one "\r\n" would become two line
    // breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Wrapped at word boundaries; a word wider than the text's width is broken inside.
    auto* message = new WrappedLabel(plain, this);
    m_text = message;
    m_text->setObjectName(QStringLiteral("Message"));
    // One spare pixel is added before the cap. On a screen 1920 pixels wide a hint of 300 gives
    // 301, and a hint of 2000 gives 960. The height depends on this width, so it is asked for
    // afterwards.
    const int textWidth = std::max(1, std::min(message->sizeHint().width() + 1, halfScreenWidth()));
    m_text->setFixedSize(textWidth, message->heightForWidth(textWidth));
    top->addWidget(m_text, 1);
    outer->addLayout(top);

    m_row = new QHBoxLayout;
    m_row->setSpacing(6);
    // This stretch and its twin after the buttons keep the row centred.
    m_row->addStretch(1);
    for (const ButtonKind& entry : kButtonKinds) {
        if (!buttons.testFlag(entry.kind)) {
            continue;
        }
        auto* pushButton = new QPushButton(QString::fromUtf8(entry.caption), this);
        pushButton->setProperty(kKindProperty, static_cast<unsigned>(entry.kind));
        m_buttons.append(pushButton);
        m_row->addWidget(pushButton);
        const int result = entry.result;
        // Help is left unconnected, so pressing it keeps the dialog open; a caller can attach its
        // own handler through button().
        if (entry.kind != mbHelp) {
            connect(pushButton, &QPushButton::clicked, this, [this, result] { done(result); });
        }
    }
    m_row->addStretch(1);
    outer->addLayout(m_row);

    for (QPushButton* pushButton : std::as_const(m_buttons)) {
        m_standardWidth = std::max(m_standardWidth, MeasureTextWidth(pushButton->text(), pushButton->font()));
    }
    // A widest caption of 90 pixels gives buttons of 106; one of 50 gives 66, which the minimum
    // raises to 75.
    m_standardWidth = std::max(kMinimumButtonWidth, m_standardWidth + kButtonMargin);
    for (QPushButton* pushButton : std::as_const(m_buttons)) {
        pushButton->setFixedWidth(m_standardWidth);
    }

    // Yes with No makes Yes the default and No the cancel button; OK alone is both. Abort, Retry
    // and Ignore make Retry the default and leave no cancel button.
    m_default = button(mbOK) ? button(mbOK) : button(mbYes) ? button(mbYes) : button(mbRetry);
    m_cancel = button(mbCancel) ? button(mbCancel) : button(mbNo) ? button(mbNo) : button(mbOK);
    // With a default button the default mark follows the focus, as Enter does. Without one Qt's
    // auto-default would make the first button the default: Enter is left to keyPressEvent then.
    for (QPushButton* pushButton : std::as_const(m_buttons)) {
        pushButton->setAutoDefault(m_default != nullptr);
    }
    if (m_default) {
        m_default->setDefault(true);
        m_default->setFocus();
    } else {
        // No button holds the focus until the user moves it onto one, so Enter presses nothing at first.
        setFocus();
    }
    relayout();
}

MessageDialog::~MessageDialog() = default;

QPushButton* MessageDialog::button(TMsgDlgBtn kind) const
{
    for (QPushButton* pushButton : m_buttons) {
        if (pushButton->property(kKindProperty).toUInt() == static_cast<unsigned>(kind)) {
            return pushButton;
        }
    }
    return nullptr;
}

// A null button, or one that is not in this dialog, is ignored. The width is taken as given, with
// no margin added and no minimum but 0, and standardButtonWidth() keeps its old value.
void MessageDialog::setButtonCaption(QPushButton* pushButton, const QString& caption, int width)
{
    if (!pushButton || !m_buttons.contains(pushButton)) {
        return;
    }
    pushButton->setText(caption);
    pushButton->setFixedWidth(std::max(0, width));
    relayout();
}

// The layout is activated at once instead of waiting for the event loop, so geometry() already has
// the new size when centreOnScreen() reads it.
void MessageDialog::relayout()
{
    layout()->invalidate();
    layout()->activate();
    centreOnScreen();
}

void MessageDialog::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect frame = geometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void MessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_cancel) {
            m_cancel->click();
        }
        // The key is consumed even without a cancel button; QDialog would otherwise reject the
        // dialog and close it.
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Enter presses the button that has the focus, else the default one (none without it).
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && m_buttons.contains(focused) ? focused : m_default;
        if (target) {
            target->click();
        }
        // Consumed even when nothing was pressed, so that QDialog does not look for a default
        // button of its own.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog sends a title bar close here. Its own version would return 0, which is what resultOf()
// gives for Help.
void MessageDialog::reject()
{
    done(kClosedByTitleBar);
}
