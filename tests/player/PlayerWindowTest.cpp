// The player window as a user and assistive technologies meet it.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

#include "platform/DialogUnits.h"
#include "res/PlayerDialogTemplate.h"
#include "res/Resource.h"
#include "tests/support/PlayerFixture.h"

namespace {

// Checks the player window through its widgets, its accessibility interfaces and its drawn pixels.
// The tests built on the fixture share its dialog, `dlg`, and the probe `rec`, which reaches the
// dialog's controls and path string. The status line test creates a dialog of its own and compares
// each report's rendering with that of a taller reference label. The last test is plain arithmetic
// on dialog units and needs no window.
class PlayerWindowTest : public testsupport::PlayerFixture {};

TEST_F(PlayerWindowTest, CaptionFrameAndFocus)
{
    EXPECT_EQ(dlg->windowTitle(), "Tavrix Video Player");
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dlg->windowIcon().isNull());
    // `value(0)` yields an invalid size when the icon has no sizes, so an empty icon fails the
    // comparison instead of indexing out of range.
    EXPECT_EQ(dlg->windowIcon().availableSizes().value(0), QSize(256, 256));
    EXPECT_TRUE(dlg->isVisible());
    // `focusWidget()` gives the child that last took focus within this window, so the check holds
    // even when the desktop has not activated the window.
    EXPECT_EQ(dlg->focusWidget(), rec->m_editFilePath.Widget()) << "the path field has the first focus";
}

TEST_F(PlayerWindowTest, ControlsKeepTheirPlacesWhenTheWindowIsResized)
{
    // Both passes walk the template in the same order and skip ids without a widget, so equal
    // vectors mean that each control kept its position and size.
    std::vector<QRect> before;
    for (const auto& control : res::PlayerDialogTemplate().controls)
        if (QWidget* widget = dlg->GetDlgItem(control.id))
            before.push_back(widget->geometry());
    // The window is first enlarged and then made small, with events pumped after each step so that
    // any layout reaction happens before the second measurement.
    dlg->resize(dlg->width() + 200, dlg->height() + 150);
    testsupport::Pump(std::chrono::milliseconds(50));
    dlg->resize(200, 100);
    testsupport::Pump(std::chrono::milliseconds(50));
    std::vector<QRect> after;
    for (const auto& control : res::PlayerDialogTemplate().controls)
        if (QWidget* widget = dlg->GetDlgItem(control.id))
            after.push_back(widget->geometry());
    EXPECT_EQ(before, after);
}

TEST_F(PlayerWindowTest, ControlsFollowTheTemplateInTabOrder)
{
    // The tab chain runs path field, Open, Play, Pause, Resume, Stop, Exit.
    const int chain[] = {IDC_EDIT_FILE_PATH, IDC_BUTTON_OPEN, IDC_BUTTON_PLAY, IDC_BUTTON_PAUSE,
                         IDC_BUTTON_RESUME,  IDC_BUTTON_STOP, IDC_BUTTON_EXIT};
    // Qt's focus chain also holds widgets that take no focus, so this demands direct neighbours:
    // seven ids give six pairs, and a label between two of them would fail.
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        EXPECT_EQ(dlg->GetDlgItem(chain[i])->nextInFocusChain(), dlg->GetDlgItem(chain[i + 1])) << chain[i];
    // Buttons sit in one column, in template order from top to bottom.
    for (int id = IDC_BUTTON_OPEN; id < IDC_BUTTON_EXIT; ++id)
        EXPECT_LT(dlg->GetDlgItem(id)->y(), dlg->GetDlgItem(id + 1)->y());
    EXPECT_EQ(dlg->GetDlgItem(IDC_BUTTON_OPEN)->x(), dlg->GetDlgItem(IDC_BUTTON_EXIT)->x());
}

TEST_F(PlayerWindowTest, PathFieldIsReadOnly)
{
    auto* edit = qobject_cast<QLineEdit*>(rec->m_editFilePath.Widget());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, "typed");
    EXPECT_TRUE(edit->text().isEmpty());
    // The dialog's path string is separate from the field's text, so it is checked as well.
    EXPECT_TRUE(rec->m_strFilePath.isEmpty());
}

TEST_F(PlayerWindowTest, EveryControlIsReachableUnderItsOwnText)
{
    // Both texts are set first because the status label's accessible name is its current text,
    // trailing newline included, and the path field reports its content as a value.
    dlg->SetStatus(u"Selected.\n", true);
    rec->m_editFilePath.SetWindowText(QStringLiteral("/videos/a clip.mp4"));
    const std::pair<int, QString> expected[] = {
        {IDC_BUTTON_OPEN, "Open"},          {IDC_BUTTON_PLAY, "Play"}, {IDC_BUTTON_PAUSE, "Pause"},
        {IDC_BUTTON_RESUME, "Resume"},      {IDC_BUTTON_STOP, "Stop"}, {IDC_BUTTON_EXIT, "Exit"},
        {IDC_STATIC_STATUS, "Selected.\n"},
    };
    for (const auto& [id, name] : expected) {
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(dlg->GetDlgItem(id));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->text(QAccessible::Name), name) << id;
    }
    QAccessibleInterface* path = QAccessible::queryAccessibleInterface(rec->m_editFilePath.Widget());
    EXPECT_EQ(path->text(QAccessible::Value), "/videos/a clip.mp4");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(rec->m_videoView.Widget());
    EXPECT_FALSE(view->text(QAccessible::Name).isEmpty());
}

TEST_F(PlayerWindowTest, AssistiveTechnologiesMeetADialogNamedByItsCaption)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), "Tavrix Video Player");
    // The count is a lower bound, so additional child widgets do not break the test.
    EXPECT_GE(window->childCount(), 11) << "the template's controls are its children";
}

// Every report the player can make, the longest ones included, is shown
// whole by the status line itself: a taller label of the same width, font
// and text shows nothing more. The status line breaks between words onto
// its second line, as a left-aligned static of Win32 does.
TEST(StatusLine, ShowsEveryReportWhole)
{
    // The list is kept by hand: a new or reworded report is covered only once it is entered here.
    const char16_t* const reports[] = {
        u"Selected.\n",
        u"Could not allocate memory for the input format context.\n",
        u"Could not open the input file.\n",
        u"Unable to find stream info.\n",
        u"Failed to find best stream.\n",
        u"Failed to allocate decoder.\n",
        u"Can not copy input video codec parameters to video decoder context.\n",
        u"Failed to open codec.\n",
        u"Opened.\n",
        u"Paused.\n",
        u"Resumed.\n",
        u"Stoped.\n",
        u"Failed to read frame.\n",
        u"Failed to send packet.\n",
        u"Failed to allocate frame.\n",
        u"Failed to receive frame.\n",
        u"Failed to create texture.\n",
        u"Playing.\n",
        u"Available less than 10 % of total memory - processing (decoding) will be stopped.\n",
        u"Failed to retrieve memory status: installed zero bytes of memory.\n",
        u"Failed to retrieve memory status.\n",
    };
    CTavrixVideoPlayerDlg dialog;
    dialog.Create();
    auto* status = qobject_cast<QLabel*>(testsupport::PlayerProbe(dialog).m_staticStatus.Widget());
    ASSERT_NE(status, nullptr);
    // The reference label must share font, alignment, wrapping and width with the status line, or
    // the pixels would differ for reasons other than cut text. Four times the height leaves room
    // for lines the status line could not show.
    QLabel tall;
    tall.setFont(status->font());
    tall.setAlignment(status->alignment());
    tall.setWordWrap(true);
    tall.setTextFormat(Qt::PlainText);
    tall.resize(status->width(), 4 * status->height());

    bool wrapped = false;
    for (const char16_t* report : reports) {
        const QString text = QString::fromUtf16(report);
        SCOPED_TRACE(text.toStdString());
        dialog.SetStatus(report, true);
        tall.setText(text);
        // Converting both grabs to one format without alpha makes the comparison depend on colour
        // alone.
        const QImage shown = status->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = tall.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.width(), whole.width());
        // The top strip of the tall label can match only while the text is aligned to the top;
        // centred text would sit lower there.
        EXPECT_EQ(shown, whole.copy(0, 0, shown.width(), shown.height())) << "the status line draws differently";
        // The bottom right corner stands for the background, which holds as long as no text
        // reaches it.
        const QRgb background = whole.pixel(whole.width() - 1, whole.height() - 1);
        for (int y = shown.height(); y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                ASSERT_EQ(whole.pixel(x, y), background) << "text below the status line at " << x << "," << y;
        // Ink on a second line shows the text was broken, not cut.
        const int lineHeight = status->fontMetrics().lineSpacing();
        // One wrapped report is enough for the whole loop, so the scan is skipped once ink has
        // been found.
        for (int y = lineHeight + 1; y < shown.height() && !wrapped; ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != background)
                    wrapped = true;
    }
    // If each report fitted on one line, the comparisons above would pass without ever exercising
    // the word break.
    EXPECT_TRUE(wrapped) << "no report needed a second line: the test shows nothing";
}

TEST(DialogUnits, ScaleWithTheFontAndRoundToNearest)
{
    // The classic 8-point dialog font: 6 x 13 pixels per base unit.
    const platform::DialogBaseUnits classic{6, 13};
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height: 7 * 6 / 4 = 10.5 becomes 11, and 300 * 13 / 8 = 487.5 becomes 488, so halves round
    // up.
    EXPECT_EQ(platform::DialogUnitsToPixels({7, 30, 400, 300}, classic), (platform::PixelRect{11, 49, 600, 488}));
    EXPECT_EQ(platform::DialogUnitsToPixels({426, 115, 50, 14}, classic), (platform::PixelRect{639, 187, 75, 23}));
    EXPECT_EQ(platform::AverageLetterWidth(312), 6);  // 52 letters of 6 px
    EXPECT_EQ(platform::AverageLetterWidth(338), 7);  // 6.5 px rounds up
}

}  // namespace
