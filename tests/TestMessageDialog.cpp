/*
 * Checks what a modal message dialog returns and how it looks, by opening it through the real
 * blocking call and acting on it while that call waits. runMMD is the common path: it registers a
 * callback for the next modal window, makes the call, and hands back the result once the callback
 * has closed the dialog. The data-driven slots feed it rows of button sets, captions and scripted
 * actions. Checks that need no result build a MessageDialog directly and never show it. The
 * application windows are created once, before the first test, and shared by all of them.
 */
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppWindows.h"
#include "app/UMAIN.h"
#include "platform/ui/MessageDialog.h"
#include "support/TestSupport.h"

using TestSupport::onNextModal;

namespace
{
    // Twelve bits are set, and buttonOrder expects twelve captions for them, so each bit stands
    // for one button kind.
    const TMsgDlgButtons kEveryButton = TMsgDlgButtons(0xFFF);

    // Runs MMD with `step` applied to the dialog once it is up; the step must close it.
    int runMMD(const QString& text,
               TMsgDlgType type,
               TMsgDlgButtons buttons,
               const QStringList& captions,
               const QString& title,
               std::function<void(MessageDialog*)> step)
    {
        // Set from inside the callback, which is why it is captured by reference. It tells a call
        // that returned without showing a dialog from one whose dialog was really driven.
        bool stepRan = false;
        onNextModal([&stepRan, step](QWidget* modal) {
            auto* dialog = qobject_cast<MessageDialog*>(modal);
            // The check macros return from the function they stand in, here only the lambda.
            // stepRan then stays false, so runMMD ends with -2 instead of a result that could be
            // taken for a button.
            QVERIFY2(dialog, "the modal window is not a message dialog");
            stepRan = true;
            step(dialog);
            // A failed check above leaves the dialog open: close it so the call returns.
            if (dialog->isVisible()) {
                // A step that fails one of its own checks returns early to this point. The -1
                // matches no button result in the tables, so the test still fails when it compares
                // the result.
                dialog->done(-1);
            }
        });
        // Blocks until the dialog closes, so the callback registered above has to be in place
        // first; registering it afterwards would leave nobody to close the dialog.
        const int result = FMAIN->MMD(text, type, buttons, captions, title);
        if (!stepRan) {
            qWarning("no dialog came up");
            return -2;
        }
        return result;
    }

    void pressKey(MessageDialog* dialog, Qt::Key key)
    {
        // With no focused child the key goes to the dialog itself. Otherwise it goes to the
        // focused widget, as a real key press would, and a key that widget ignores travels up to
        // the dialog.
        QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, key);
    }
} // namespace

class TestMessageDialog final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Has to come before AppWindows is constructed, so that anything resolved through this
        // variable during construction lands in the temporary folder and not in the user's own
        // files.
        qputenv("MELTORA_HOME", m_home.path().toUtf8());
        m_windows = std::make_unique<AppWindows>();
    }

    // Destroys the windows while the temporary folder still exists; the folder goes only with the
    // test object.
    void cleanupTestCase() { m_windows.reset(); }

    // Each action is a list of steps: "enter", "escape", "close" (title bar), "click:N" (N-th button).
    void results_data()
    {
        // Column types must match the streamed values exactly, since the test library compares the
        // type of each value with its column. That is why the single flags and the unnamed
        // combinations in the rows are wrapped in uint().
        QTest::addColumn<uint>("buttons");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("expected");

        const uint yesNo = mbYes | mbNo;
        QTest::newRow("yes/no enter") << yesNo << QStringList{"enter"} << 6;
        QTest::newRow("yes/no escape") << yesNo << QStringList{"escape"} << 7;
        // Closing by the title bar gives 2, the same number as the Cancel button, even though this
        // dialog has no such button. Escape differs: in the row above it picks No and gives 7.
        QTest::newRow("yes/no title bar") << yesNo << QStringList{"close"} << 2;
        QTest::newRow("yes/no left") << yesNo << QStringList{"click:0"} << 6;
        QTest::newRow("yes/no right") << yesNo << QStringList{"click:1"} << 7;
        QTest::newRow("ok enter") << uint(mbOK) << QStringList{"enter"} << 1;
        // Escape takes Cancel where there is one. Without it, No is taken in a yes/no dialog and
        // OK in the rows that offer OK without No.
        QTest::newRow("ok escape") << uint(mbOK) << QStringList{"escape"} << 1;
        QTest::newRow("ok title bar") << uint(mbOK) << QStringList{"close"} << 2;
        QTest::newRow("ok/cancel escape") << uint(mbOK | mbCancel) << QStringList{"escape"} << 2;
        QTest::newRow("yes/no/cancel enter") << uint(mbYes | mbNo | mbCancel) << QStringList{"enter"} << 6;
        QTest::newRow("yes/no/cancel escape") << uint(mbYes | mbNo | mbCancel) << QStringList{"escape"} << 2;
        // OK wins over Yes as the default button, although Yes stands further left; position alone
        // does not decide what Enter presses.
        QTest::newRow("yes/no/ok enter takes ok") << uint(mbYes | mbNo | mbOK) << QStringList{"enter"} << 1;
        QTest::newRow("yes/ok escape takes ok") << uint(mbYes | mbOK) << QStringList{"escape"} << 1;
        QTest::newRow("abort/retry/ignore enter takes retry")
            << uint(mbAbort | mbRetry | mbIgnore) << QStringList{"enter"} << 4;
        // None of these three buttons answers Escape. The "open" step proves the dialog survived
        // the key, and "close" then ends the call with 2.
        QTest::newRow("abort/retry/ignore escape does nothing")
            << uint(mbAbort | mbRetry | mbIgnore) << QStringList{"escape", "open", "close"} << 2;
        // Without OK, Yes or Retry there is no default button here, so Enter has nothing to press.
        // The row holds Abort at 0 and Ignore at 1, so "click:1" gives 5.
        QTest::newRow("abort/ignore enter does nothing")
            << uint(mbAbort | mbIgnore) << QStringList{"enter", "open", "click:1"} << 5;
        // Help stands before Close in the fixed order, so "click:0" presses Help and must leave
        // the dialog up, while "click:1" presses Close and gives 8.
        QTest::newRow("help does not close")
            << uint(mbHelp | mbClose) << QStringList{"click:0", "open", "click:1"} << 8;
        // Enter presses the button that has the focus; the default one has it at first.
        QTest::newRow("yes/no enter on the second")
            << yesNo << QStringList{"focused:0", "tab", "default:1", "enter"} << 7;
        // Tab moves from button 0 to button 1 and Backtab returns to 0, so Enter must give Yes
        // again, which shows that the default moves back too.
        QTest::newRow("yes/no enter back on the first")
            << yesNo << QStringList{"tab", "focused:1", "backtab", "enter"} << 6;
        QTest::newRow("ok/cancel enter on cancel")
            << uint(mbOK | mbCancel) << QStringList{"focused:0", "tab", "enter"} << 2;
        // "focused:-" means that no button has the focus at first. The first Tab reaches button 0,
        // and from then on Enter presses it, giving Abort, 3.
        QTest::newRow("abort/ignore enter once a button has the focus")
            << uint(mbAbort | mbIgnore) << QStringList{"focused:-", "tab", "focused:0", "enter"} << 3;

        // Every kind, clicked in a row that holds them all, in the fixed order.
        const QList<int> results{6, 7, 1, 2, 3, 4, 5, 12, 13, 14, -1, 8};
        for (int n = 0; n < results.size(); ++n) {
            if (results.at(n) < 0) {
                continue;
            }
            QTest::addRow("all buttons, #%d", n)
                << uint(kEveryButton) << QStringList{QStringLiteral("click:%1").arg(n)} << results.at(n);
        }
    }

    void results()
    {
        QFETCH(uint, buttons);
        QFETCH(QStringList, steps);
        QFETCH(int, expected);

        const int result =
            runMMD(QStringLiteral("Devam edilsin mi?"),
                   mtConfirmation,
                   TMsgDlgButtons(buttons),
                   {},
                   QStringLiteral("Meltora"),
                   [steps](MessageDialog* dialog) {
                       // Runs while MMD is still blocked, in list order. A failed check returns
                       // from this lambda and drops the remaining steps, after which runMMD closes
                       // the dialog.
                       for (const QString& step : steps) {
                           if (step == QLatin1String("enter")) {
                               pressKey(dialog, Qt::Key_Return);
                           } else if (step == QLatin1String("escape")) {
                               pressKey(dialog, Qt::Key_Escape);
                           } else if (step == QLatin1String("tab")) {
                               pressKey(dialog, Qt::Key_Tab);
                           } else if (step == QLatin1String("backtab")) {
                               pressKey(dialog, Qt::Key_Backtab);
                           } else if (step == QLatin1String("close")) {
                               dialog->close();
                           } else if (step.startsWith(QLatin1String("focused:"))) {
                               // Cuts off the prefix, which is 8 characters long here and for
                               // "default:", but 6 for "click:". "focused:1" leaves "1", a
                               // position in the button row.
                               const QString which = step.mid(8);
                               QWidget* expected =
                                   which == QLatin1String("-") ? nullptr : dialog->buttons().at(which.toInt());
                               QWidget* focused = dialog->focusWidget();
                               // Focus on a widget that is not one of the buttons counts as none,
                               // so "-" holds both when nothing has the focus and when, say, a
                               // label has it.
                               QCOMPARE(dialog->buttons().contains(focused) ? focused : nullptr, expected);
                           } else if (step.startsWith(QLatin1String("default:"))) {
                               // The default mark follows the focus.
                               QVERIFY(dialog->buttons().at(step.mid(8).toInt())->isDefault());
                           } else if (step == QLatin1String("open")) {
                               QVERIFY2(dialog->isVisible(), "the dialog closed too early");
                           } else if (step.startsWith(QLatin1String("click:"))) {
                               dialog->buttons().at(step.mid(6).toInt())->click();
                           }
                       }
                   });
        QCOMPARE(result, expected);
    }

    void buttonOrder()
    {
        // Never shown, so the order, the captions and the widths checked here must already be
        // settled by the constructor.
        MessageDialog dialog(QStringLiteral("x"), mtInformation, kEveryButton);
        QStringList captions;
        for (QPushButton* button : dialog.buttons()) {
            captions << button->text();
        }
        // This order is also what the N of "click:N" refers to; moving a caption here means moving
        // its number in the list inside results_data.
        QCOMPARE(captions,
                 (QStringList{"Evet",
                              "Hayır",
                              "Tamam",
                              "İptal",
                              "Durdur",
                              "Yeniden Dene",
                              "Yoksay",
                              "Tümü",
                              "Tümüne Hayır",
                              "Tümüne Evet",
                              "Yardım",
                              "Kapat"}));
        // The standard layout gives every button one width, enough for the widest standard caption.
        for (QPushButton* button : dialog.buttons()) {
            QCOMPARE(button->width(), dialog.standardButtonWidth());
            // Strictly less, so that even the widest standard caption leaves some room inside the
            // button.
            QVERIFY(MeasureTextWidth(button->text(), button->font()) < dialog.standardButtonWidth());
        }
    }

    // Captions replace the buttons' from the left, each button as wide as its caption plus 16 pixels.
    void captions_data()
    {
        QTest::addColumn<uint>("buttons");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<bool>>("standardWidth");

        QTest::newRow("update confirmation")
            << uint(mbYes | mbNo) << QStringList{"Şimdi Yükle", "Daha Sonra Hatırlat"}
            << QStringList{"Şimdi Yükle", "Daha Sonra Hatırlat"} << QList<bool>{false, false};
        // The caption equals the standard one, yet the button is sized to its text: being given a
        // caption decides the width, not whether the text differs.
        QTest::newRow("one caption") << uint(mbOK) << QStringList{"Tamam"} << QStringList{"Tamam"}
                                     << QList<bool>{false};
        // Only the first button is renamed and resized. The two without a caption of their own
        // keep both the standard text and the standard width.
        QTest::newRow("shorter list") << uint(mbYes | mbNo | mbCancel) << QStringList{"Kaydet"}
                                      << QStringList{"Kaydet", "Hayır", "İptal"} << QList<bool>{false, true, true};
        // Captions beyond the number of buttons are dropped; they do not add buttons.
        QTest::newRow("longer list") << uint(mbOK) << QStringList{"Anladım", "Fazla", "Daha fazla"}
                                     << QStringList{"Anladım"} << QList<bool>{false};
        // An empty caption still replaces the standard one, so it does not mean "keep the
        // default". Its button shrinks to the bare 16 pixels.
        QTest::newRow("empty caption") << uint(mbOK | mbCancel) << QStringList{"", "Vazgeç"}
                                       << QStringList{"", "Vazgeç"} << QList<bool>{false, false};
        QTest::newRow("shortcut marker") << uint(mbOK) << QStringList{"&Tamam"} << QStringList{"&Tamam"}
                                         << QList<bool>{false};
        QTest::newRow("very wide caption")
            << uint(mbYes | mbNo) << QStringList{"Bu düğmenin yazısı standart genişlikten çok daha uzun", "Hayır"}
            << QStringList{"Bu düğmenin yazısı standart genişlikten çok daha uzun", "Hayır"}
            << QList<bool>{false, false};
    }

    void captions()
    {
        QFETCH(uint, buttons);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, shown);
        QFETCH(QList<bool>, standardWidth);

        // The lambda reads the fetched columns by reference, which works because runMMD does not
        // return before the dialog has closed.
        const int result =
            runMMD(QStringLiteral("Mesaj"),
                   mtInformation,
                   TMsgDlgButtons(buttons),
                   captions,
                   QStringLiteral("Meltora"),
                   [&](MessageDialog* dialog) {
                       const QList<QPushButton*> row = dialog->buttons();
                       // Comes first because the loop indexes shown and standardWidth by button
                       // position; a mismatch returns here before at() could go out of range.
                       QCOMPARE(row.size(), shown.size());
                       for (int n = 0; n < row.size(); ++n) {
                           QPushButton* button = row.at(n);
                           QCOMPARE(button->text(), shown.at(n));
                           const int width = standardWidth.at(n) ? dialog->standardButtonWidth()
                                                                 : MeasureTextWidth(shown.at(n), button->font()) + 16;
                           QCOMPARE(button->width(), width);
                       }
                       // The row is laid out again: left to right, no overlap, all inside the window.
                       for (int n = 0; n < row.size(); ++n) {
                           const QRect place = row.at(n)->geometry();
                           // The geometry is relative to the button's parent and rect() to the
                           // dialog itself, so the comparison relies on the buttons being direct
                           // children of the dialog.
                           QVERIFY2(dialog->rect().contains(place),
                                    qPrintable(QStringLiteral("button %1 leaves the window").arg(n)));
                           if (n > 0) {
                               // QRect::right() is the last column inside the rectangle. A button
                               // at 10 that is 16 wide ends at 25, so a neighbour starting at 26
                               // passes and one at 25 fails.
                               QVERIFY2(row.at(n - 1)->geometry().right() < place.left(),
                                        qPrintable(QStringLiteral("button %1 overlaps its left neighbour").arg(n)));
                           }
                       }
                       dialog->buttons().constFirst()->click();
                   });
        // Rules out the -1 and -2 that runMMD yields when a check failed or no dialog appeared.
        QVERIFY(result > 0);
    }

    void emptyCaptionIsSixteenPixels()
    {
        QFont font;
        QCOMPARE(MeasureTextWidth(QString(), font), 0);
        // The ampersand is measured as an ordinary character, not taken out as a shortcut marker;
        // the "&Tamam" row depends on this for its expected width.
        QVERIFY(MeasureTextWidth(QStringLiteral("&Ab"), font) > MeasureTextWidth(QStringLiteral("Ab"), font));
        runMMD(QStringLiteral("x"), mtWarning, mbOK, {QString()}, QStringLiteral("Meltora"), [](MessageDialog* dialog) {
            QCOMPARE(dialog->buttons().constFirst()->width(), 16);
            dialog->close();
        });
    }

    void iconAndTitle_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("icon");
        QTest::newRow("warning") << int(mtWarning) << "Meltora" << true;
        QTest::newRow("error") << int(mtError) << "Meltora" << true;
        QTest::newRow("information, empty title") << int(mtInformation) << "" << true;
        QTest::newRow("confirmation") << int(mtConfirmation) << "Otomatik Güncelleme" << true;
        // Custom is the one kind in this table without an icon; its iconLabel() is then null, not
        // a label with an empty picture.
        QTest::newRow("custom") << int(mtCustom) << "Meltora" << false;
        QTest::newRow("custom, empty title") << int(mtCustom) << "" << false;
    }

    void iconAndTitle()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(bool, icon);
        runMMD(
            QStringLiteral("x"), TMsgDlgType(type), mbOK, {QStringLiteral("Tamam")}, title, [&](MessageDialog* dialog) {
                QCOMPARE(dialog->windowTitle(), title);
                // Also guards the pixmap check below: if an expected icon is missing, the lambda
                // returns here before the null label is used.
                QCOMPARE(dialog->iconLabel() != nullptr, icon);
                if (icon) {
                    QVERIFY(!dialog->iconLabel()->pixmap().isNull());
                }
                dialog->close();
            });
    }

    void textWrapsWithinHalfTheScreen()
    {
        const QString longText = QStringLiteral("EKAP Suncularına Bağlanılamıyor. ").repeated(60);
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        // The tail carries a Windows line end and some markup, to show that the carriage return is
        // removed and the tags are displayed as plain characters.
        runMMD(longText + QStringLiteral("\r\nSon satır <b>biçimsiz</b>"),
               mtInformation,
               mbOK,
               {},
               QString(),
               [&](MessageDialog* dialog) {
                   QLabel* label = dialog->textLabel();
                   QVERIFY(label->width() <= half);
                   // The sixty sentences cannot fit in one line of at most half the screen, so a
                   // label more than three lines high shows that the text was wrapped and not cut
                   // off.
                   QVERIFY(label->height() > 3 * label->fontMetrics().height());
                   QCOMPARE(label->textFormat(), Qt::PlainText);
                   QVERIFY(!label->text().contains(QLatin1Char('\r')));
                   dialog->close();
               });
        // A short text keeps its own width.
        MessageDialog shortDialog(QStringLiteral("Kısa"), mtInformation, mbOK);
        QVERIFY(shortDialog.textLabel()->width() < half);
        // Exactly one line high: a short text gets no spare height.
        QCOMPARE(shortDialog.textLabel()->height(), shortDialog.textLabel()->fontMetrics().height());
    }

    // A word wider than the text's width is broken inside itself: all of it shows, within the text's edge.
    void longWordStaysInside()
    {
        const QString word = QStringLiteral("İHALEDOKÜMANIINDİRİLEMEDİ").repeated(24);
        const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
        MessageDialog dialog(QStringLiteral("Dosya: ") + word + QStringLiteral(" bitti."), mtInformation, mbOK);
        QLabel* label = dialog.textLabel();
        const QFontMetrics metrics(label->font());
        // A lower bound for the lines the word alone needs: a word 1000 pixels long in a label 300
        // wide gives 1000 / 300 + 1 = 4.
        const int lines = metrics.horizontalAdvance(word) / label->width() + 1;
        QVERIFY(label->width() <= half);
        QVERIFY2(label->height() >= lines * metrics.lineSpacing(),
                 qPrintable(QStringLiteral("%1 px high for %2 lines").arg(label->height()).arg(lines)));
        // Drawn as laid out: the last line carries text too.
        const QList<int> ink = TestSupport::inkRows(label);
        QVERIFY(!ink.isEmpty());
        // The lowest inked row must lie within the last line's height. In a label 100 high with an
        // 18 pixel font it has to be below row 82, so a tall but half-empty label fails.
        QVERIFY(ink.constLast() > label->height() - metrics.height());
    }

private:
    // Declared before m_windows and therefore destroyed after it, so the folder outlives the
    // windows even if cleanupTestCase did not run.
    QTemporaryDir m_home;
    std::unique_ptr<AppWindows> m_windows;
};

// Creates a QApplication first, which the widgets need. The .moc include below is required because
// a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMessageDialog)
#include "TestMessageDialog.moc"
