/*
 * Builds the fixed-size main window with its two side panels and keeps it in step with the
 * Matchup. What the user picks or types goes to the Matchup as a command, and the panels are
 * filled from its signals, so a change made in another window arrives by the same path. The
 * widgets of each side are reached through side(n), which lets one handler serve both. The
 * constructor shows placeholder texts; Load() has to succeed before the panels hold real units.
 * Simulating first sends the quantities and the range setting, then shows the survivors and the
 * button that opens the written report.
 */
#include "FrmMain.h"

#include "AccessibleCombo.h"
#include "AnalysisButton.h"
#include "Artwork.h"
#include "FrmUpgrades.h"
#include "ImageButton.h"
#include "SideCommands.h"
#include "WindowStyle.h"
#include "matchup/PanelText.h"
#include "platform/AppInfo.h"
#include "platform/NumberText.h"
#include "platform/Quantity.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

namespace {

// Names and places a new widget and returns it with its own type, so that creation and placing fit
// in one expression. The geometry is relative to the widget's parent.
template <typename W> W* Place(W* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// Whether a label shows all of text: on one line within its width, or, for a
// label with room for more lines, wrapped within its box.
bool ShowsWhole(const QLabel* label, const QString& text) {
    // Measured with the label's own font and box, so both must be set before this is asked.
    const QFontMetrics metrics(label->font());
    const QRect box = label->contentsRect();
    if (!label->wordWrap())
        return metrics.horizontalAdvance(text) <= box.width();
    // The width is tested as well as the height, because a single word longer than the line cannot
    // be wrapped and sticks out sideways.
    const QRect needed = metrics.boundingRect(box, Qt::TextWordWrap | label->alignment(), text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

// The boxes keep their places and sizes; a text that does not fit its box is
// still readable in full as the label's tooltip. A label with a name for
// screen readers says its text as its description.
void ShowText(QLabel* label, const QString& text) {
    label->setText(text);
    // An empty tooltip removes the one left by an earlier, longer text.
    label->setToolTip(ShowsWhole(label, text) ? QString() : text);
    // The accessible names are given by nameControls() after the labels are made, so the first
    // texts skip this branch and get their description there.
    if (!label->accessibleName().isEmpty())
        label->setAccessibleDescription(text);
}

// Labels are transparent, so the brown (or a picture) shows through.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                  const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
    // The wrap test below compares the height with two lines of the font: a box 33 high wraps up
    // to a line spacing of 16 (2 * 16 = 32), while a box 17 high would need a spacing of 8 or
    // less.
    auto* label = Place(new QLabel(parent), name, geometry);
    // Without this, QLabel would guess the format, and a text that looks like markup would be
    // rendered instead of shown as it is.
    label->setTextFormat(Qt::PlainText);
    // Only labels with room for a second line wrap; a one-line label that
    // wrapped would hide its end below its box instead of clipping it.
    label->setWordWrap(geometry.height() >= 2 * QFontMetrics(font).lineSpacing());
    label->setAlignment(align);
    label->setFont(font);
    // Comes last because ShowText measures with the font, wrapping and alignment set above.
    ShowText(label, text);
    return label;
}

ImageButton* MakeButton(QWidget* parent, const QString& name, const QRect& geometry,
                        const QString& label) {
    return Place(new ImageButton(label, parent), name, geometry);
}

QComboBox* MakeCombo(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* combo = Place(new QComboBox(parent), name, geometry);
    // The list can be typed into, but NoInsert keeps Return from adding the typed text as a new
    // entry, which would have no counterpart in the catalog the indexes refer to.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFont(SansFont(8.25, true));
    combo->setEditText(QStringLiteral("Combo1"));
    return combo;
}

// The starting text is set in the constructor call, before textChanged is connected, so no handler
// runs for it.
QLineEdit* MakeQuantityBox(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* box = Place(new QLineEdit(QStringLiteral("10"), parent), name, geometry);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFont(SansFont(12, true));
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

} // namespace

// Derives all the paths from one folder, so a caller can move the data, the report, the help and
// the pictures together by passing another folder.
WindowPaths WindowPaths::Under(const QString& programFolder) {
    return WindowPaths{programFolder, programFolder + QStringLiteral("/data"),
                       ReportPathFor(programFolder), programFolder + HelpTail};
}

WindowPaths WindowPaths::Default() {
    return Under(ProgramFolder());
}

FrmMain::FrmMain(Matchup& matchup, const WindowPaths& paths, const Seams& seams, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_matchup(matchup), m_paths(paths), m_seams(seams) {
    // The substitutes are registered before the first font of the window is made.
    RegisterFontSubstitutes();
    NameDropDownLists();
    // A new line edit lays its text out once in the application's font before
    // it takes the window's; with the window's font as the application's for
    // the while, that font need not be looked up and loaded just for this.
    const QFont appFont = QApplication::font();
    QApplication::setFont(SansFont(8.25));
    buildWindow();
    // Put back once the widgets exist, so the rest of the application keeps its own font.
    QApplication::setFont(appFont);
}

FrmMain::~FrmMain() = default;

FrmUpgrades* FrmMain::upgradesDialog() const {
    return m_upgrades;
}

// The order matters: first the widgets, then their accessible names and the tab order, which need
// all the pointers, and the connections last, so that the placeholder texts set on the way run no
// handler.
void FrmMain::buildWindow() {
    setObjectName(QStringLiteral("frmMain"));
    // Everything below is placed by fixed pixel coordinates, so a change of this size means moving
    // the controls as well.
    setFixedSize(737, 563);
    setWindowIcon(AppIcon());
    setWindowTitle(QStringLiteral("frmMain"));
    // Set before the children are made: they inherit it, and buildPanel() passes font() on to some
    // of its labels.
    setFont(SansFont(8.25));
    PaintBrown(this, true);

    m_lblTitle = MakeLabel(this, QStringLiteral("lblTitle"), {8, 8, 721, 33},
                           QStringLiteral("unit1 against unit2"), SansFont(18, true),
                           Qt::AlignHCenter | Qt::AlignTop);
    // Both panels show the same strip: drawn once.
    const QPixmap strip = ResourceStrip();
    // The panels come first because they create the lists that the tab order below starts with.
    buildPanel(Side::One, strip);
    buildPanel(Side::Two, strip);

    const QFont labelFont = SansFont(9.75, true);
    const QFont bigFont = SansFont(24, true);
    MakeLabel(this, QStringLiteral("Label4"), {128, 448, 73, 17}, QStringLiteral("Quantity :"),
              labelFont);
    // The quantity boxes and survivor labels sit on the window itself, not in the side's frame,
    // but are kept with the side's other controls.
    side(Side::One).txtQty = MakeQuantityBox(this, QStringLiteral("txtQty1"), {200, 440, 41, 25});
    auto* cmdSimulate = MakeButton(this, QStringLiteral("cmdSimulate"), {288, 440, 160, 28},
                                   QStringLiteral("Simulate"));
    MakeLabel(this, QStringLiteral("Label5"), {496, 448, 73, 17}, QStringLiteral("Quantity :"),
              labelFont);
    side(Side::Two).txtQty = MakeQuantityBox(this, QStringLiteral("txtQty2"), {568, 440, 41, 25});
    m_chkSimRange =
        Place(new QCheckBox(QStringLiteral("Simulate the &Range between the units (if any)"), this),
              QStringLiteral("chkSimRange"), QRect(248, 472, 241, 17));
    MakeLabel(this, QStringLiteral("Label6"), {48, 488, 169, 33}, QStringLiteral("Survivors :"),
              bigFont);
    side(Side::One).lblSurvivors =
        MakeLabel(this, QStringLiteral("lblSurvivors1"), {224, 488, 81, 33}, QStringLiteral("0"),
                  bigFont, Qt::AlignRight | Qt::AlignTop);
    MakeLabel(this, QStringLiteral("Label8"), {424, 488, 169, 33}, QStringLiteral("Survivors :"),
              bigFont);
    side(Side::Two).lblSurvivors =
        MakeLabel(this, QStringLiteral("lblSurvivors2"), {584, 488, 97, 33}, QStringLiteral("0"),
                  bigFont, Qt::AlignRight | Qt::AlignTop);
    auto* cmdHelp =
        MakeButton(this, QStringLiteral("cmdHelp"), {8, 528, 77, 28}, QStringLiteral("Help"));
    auto* cmdAbout =
        MakeButton(this, QStringLiteral("cmdAbout"), {96, 528, 80, 28}, QStringLiteral("About"));
    auto* cmdOnline = MakeButton(this, QStringLiteral("cmdOnline"), {184, 528, 103, 28},
                                 AppTitle + QStringLiteral(" Online"));
    auto* cmdAnalysis =
        Place(new AnalysisButton(this), QStringLiteral("cmdAnalysis"), QRect(292, 528, 88, 28));
    m_cmdView = MakeButton(this, QStringLiteral("cmdView"), {384, 528, 160, 27},
                           QStringLiteral("View Battle Details"));
    auto* cmdExit =
        MakeButton(this, QStringLiteral("cmdExit"), {565, 528, 160, 28}, QStringLiteral("Exit"));
    // Stays hidden until simulate() has succeeded, since there is no battle to view before that.
    m_cmdView->hide();
    nameControls();

    // Only the lists, the quantity boxes and the check box take the focus.
    QWidget* const order[] = {side(Side::One).cboCiv, side(Side::One).cboUnit,
                              side(Side::Two).cboCiv, side(Side::Two).cboUnit,
                              side(Side::Two).txtQty, side(Side::One).txtQty,
                              m_chkSimRange};
    for (QWidget* w : order)
        w->setFocusPolicy(Qt::StrongFocus);
    // Links neighbours pairwise: seven controls make six links. The order runs through the lists
    // of side 1, then those of side 2, then the quantity of side 2 before that of side 1, and ends
    // at the check box.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    side(Side::One).cboCiv->setFocus();

    for (const Side n : BothSides) {
        SideControls& s = side(n);
        // activated is emitted for a choice by the user, not for setCurrentIndex(). The handlers
        // that write an index back into the lists therefore do not trigger another pick.
        connect(s.cboCiv, &QComboBox::activated, this,
                [this, n](int i) { m_matchup.pickCiv(n, i); });
        connect(s.cboUnit, &QComboBox::activated, this,
                [this, n](int i) { m_matchup.pickUnit(n, i); });
        // textChanged, unlike textEdited, is emitted for setText() too. quantitySet() and the
        // arrow keys rely on that to have their text corrected and passed on.
        connect(s.txtQty, &QLineEdit::textChanged, this, [this, n] { quantityTyped(n); });
        connect(s.cmdTech, &ImageButton::clicked, this, [this, n] { techClicked(n); });
        // The filter gives the box its select-on-focus and its arrow keys; see eventFilter().
        s.txtQty->installEventFilter(this);
    }
    // What the Matchup changes, whoever asked for it, shows here.
    connect(&m_matchup, &Matchup::civPicked, this, &FrmMain::civPicked);
    connect(&m_matchup, &Matchup::sideRefreshed, this, &FrmMain::sideRefreshed);
    connect(&m_matchup, &Matchup::quantityChanged, this, &FrmMain::quantitySet);
    // A counter or a matrix cell loaded from the Analysis window is fought at once.
    connect(&m_matchup, &Matchup::resultLoaded, this, &FrmMain::simulate);
    connect(m_chkSimRange, &QCheckBox::toggled, this,
            [this](bool on) { m_matchup.setSimRange(on); });
    connect(cmdSimulate, &ImageButton::clicked, this, &FrmMain::simulate);
    connect(cmdHelp, &ImageButton::clicked, this,
            [this] { OpenURL(m_paths.helpPath, m_seams, this); });
    connect(cmdAbout, &ImageButton::clicked, this,
            [this] { m_seams.notifier->showMessage(AboutText()); });
    connect(cmdOnline, &ImageButton::clicked, this,
            [this] { OpenURL(HomePageAddress, m_seams, this); });
    connect(m_cmdView, &ImageButton::clicked, this,
            [this] { OpenInTextEditor(m_paths.reportPath, m_seams, this); });
    connect(cmdExit, &ImageButton::clicked, this, &QWidget::close);
    connect(cmdAnalysis, &ImageButton::clicked, this, &FrmMain::analysisRequested);
    // The picture takes no focus, so its access key is a shortcut of the window.
    // Only while the focus is in this window: the tech dialog is a tool window,
    // whose own access keys (its ALL is Alt+A too) must win while it is active.
    auto* analysisKey = new QShortcut(AnalysisButton::AccessKey, this);
    analysisKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(analysisKey, &QShortcut::activated, this, &FrmMain::analysisRequested);
}

// Fills one side's frame and stores the widgets in its SideControls. Positions are relative to the
// frame: a label at 8, 24 in the frame of side 1, which stands at 8, 40, appears at 16, 64 in the
// window.
void FrmMain::buildPanel(Side which, const QPixmap& resourceStrip) {
    SideControls& s = side(which);
    const int n = SideNumber(which);
    const QString sfx = n == 1 ? QString() : QStringLiteral("2");
    // The static labels carry the designer's numbers, which differ per side.
    const char* const statics[2][4] = {{"Label1", "Label2", "Label3", "Label7"},
                                       {"Label26", "Label25", "Label17", "Label10"}};
    // Two naming schemes: name() leaves side 1 bare and adds 2 for side 2, as in lblAge and
    // lblAge2, while num() numbers both, as in cboCiv1 and cboCiv2.
    const auto name = [&](const char* base) { return QLatin1String(base) + sfx; };
    const auto num = [n](const char* base) { return QLatin1String(base) + QString::number(n); };
    const auto* fixed = statics[n - 1];

    // The first frame covers the columns 8 to 368 and the second starts at 368, so the two share
    // one column where they meet.
    s.frame = Place(new QFrame(this), num("Frame"), QRect(n == 1 ? 8 : 368, 40, 361, 393));
    s.frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QWidget* f = s.frame;
    const QFont bold = SansFont(8.25, true);
    const QFont heading = SansFont(9.75, true);
    const QFont small = FixedFont(6.75);
    const QFont stat = FixedFont(8.25);
    MakeLabel(f, QLatin1String(fixed[0]), {8, 24, 97, 17}, QStringLiteral("Civilization"), bold);
    MakeLabel(f, QLatin1String(fixed[1]), {128, 24, 41, 17}, QStringLiteral("Unit"), bold);
    s.cboCiv = MakeCombo(f, num("cboCiv"), {8, 40, 105, 21});
    s.cboUnit = MakeCombo(f, num("cboUnit"), {128, 40, 137, 21});
    s.picImage = Place(new QLabel(f), num("picImage"), QRect(8, 72, 129, 129));
    s.picImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Pictures keep their own size: one larger than 129 by 129 is cut off at the right and the
    // bottom instead of being shrunk.
    s.picImage->setScaledContents(false);
    s.picImage->setAutoFillBackground(true);
    // The texts given to this and the following value labels are placeholders that stand until
    // ShowUnitPanel() overwrites them.
    s.lblName = MakeLabel(f, name("lblName"), {144, 72, 209, 49}, QStringLiteral("unit name"),
                          SansFont(12, true));
    s.lblBonus =
        MakeLabel(f, name("lblBonus"), {144, 120, 209, 33}, QStringLiteral("lbl bonus"), font());
    s.lblBuilding = MakeLabel(f, name("lblBuilding"), {144, 152, 209, 17},
                              QStringLiteral("Created at ..."), font());
    s.lblAge = MakeLabel(f, name("lblAge"), {144, 168, 209, 17}, QStringLiteral("Age"), font());
    MakeLabel(f, QLatin1String(fixed[2]), {144, 192, 73, 17}, QStringLiteral("Damage :"), heading);
    MakeLabel(f, QLatin1String(fixed[3]), {248, 192, 73, 17}, QStringLiteral("Armor :"), heading);
    s.lblHackDamage = MakeLabel(f, name("lblHackDamage"), {144, 216, 105, 17},
                                QStringLiteral("hackdamage"), small);
    s.lblPierceDamage = MakeLabel(f, name("lblPierceDamage"), {144, 232, 105, 17},
                                  QStringLiteral("piercedamage"), small);
    s.lblCrushDamage = MakeLabel(f, name("lblCrushDamage"), {144, 248, 105, 17},
                                 QStringLiteral("crushdamage"), small);
    s.lblHackArmor = MakeLabel(f, name("lblHackArmor"), {248, 216, 113, 17},
                               QStringLiteral("hackdamage"), small);
    s.lblPierceArmor = MakeLabel(f, name("lblPierceArmor"), {248, 232, 113, 17},
                                 QStringLiteral("piercedamage"), small);
    s.lblCrushArmor = MakeLabel(f, name("lblCrushArmor"), {248, 248, 113, 17},
                                QStringLiteral("crushdamage"), small);
    s.lblHitPoints =
        MakeLabel(f, name("lblHitPoints"), {144, 280, 201, 17}, QStringLiteral("hitpoints"), stat);
    s.lblSpeed = MakeLabel(f, name("lblSpeed"), {144, 296, 201, 17}, QStringLiteral("speed"), stat);
    s.lblLOS = MakeLabel(f, name("lblLOS"), {144, 312, 201, 17}, QStringLiteral("los"), stat);
    s.lblTrainTime =
        MakeLabel(f, name("lblTrainTime"), {144, 328, 201, 17}, QStringLiteral("train time"), stat);
    s.lblRange = MakeLabel(f, name("lblRange"), {144, 344, 193, 17}, QStringLiteral("range"), stat);
    // The strip has to be made before the cost labels. They are its siblings and lie over it (56
    // to 129 within 8 to 132), and a sibling made later is drawn on top.
    auto* strip = Place(new QLabel(f), num("Image"), QRect(8, 208, 124, 177));
    strip->setPixmap(resourceStrip);
    strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int costTops[] = {218, 254, 290, 325, 359};
    const char* const costNames[] = {"lblFood", "lblWood", "lblGold", "lblPop", "lblFavor"};
    // Runs parallel to costTops and costNames, so the three must keep the same order: food goes to
    // 218 and favor to 359. The elements point at the members, which the loop fills in.
    QLabel** const costs[] = {&s.lblFood, &s.lblWood, &s.lblGold, &s.lblPop, &s.lblFavor};
    for (int i = 0; i < 5; ++i)
        *costs[i] =
            MakeLabel(f, name(costNames[i]), {56, costTops[i], 73, 17}, QStringLiteral("0"), bold);
    s.cmdTech = MakeButton(f, num("cmdTech"), {144, 358, 160, 28}, QStringLiteral("Upgrades"));
}

void FrmMain::nameControls() {
    // What a screen reader says of each control; the visible texts stay as they are.
    for (const Side n : BothSides) {
        SideControls& s = side(n);
        // The side is part of each name, as in "Side 2 hack armor", because the two panels
        // otherwise sound alike.
        const QString sideName = QStringLiteral("Side %1 ").arg(SideNumber(n));
        const std::pair<QWidget*, const char*> names[] = {
            {s.cboCiv, "civilization"},
            {s.cboUnit, "unit"},
            {s.txtQty, "quantity"},
            {s.picImage, "unit picture"},
            {s.lblName, "unit name"},
            {s.lblBonus, "bonus"},
            {s.lblBuilding, "building"},
            {s.lblAge, "age"},
            {s.lblHackDamage, "hack damage"},
            {s.lblPierceDamage, "pierce damage"},
            {s.lblCrushDamage, "crush damage"},
            {s.lblHackArmor, "hack armor"},
            {s.lblPierceArmor, "pierce armor"},
            {s.lblCrushArmor, "crush armor"},
            {s.lblHitPoints, "hit points"},
            {s.lblSpeed, "speed"},
            {s.lblLOS, "line of sight"},
            {s.lblTrainTime, "training time"},
            {s.lblRange, "range"},
            {s.lblFood, "food cost"},
            {s.lblWood, "wood cost"},
            {s.lblGold, "gold cost"},
            {s.lblPop, "population cost"},
            {s.lblFavor, "favor cost"},
            {s.cmdTech, "upgrades"},
            {s.lblSurvivors, "survivors"},
        };
        for (const auto& [widget, what] : names) {
            // From here on the labels have a name, so each later ShowText() keeps the description
            // up to date. The text already there is copied once by hand; the picture label has no
            // text and gets the name alone.
            widget->setAccessibleName(sideName + QLatin1String(what));
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                label->setAccessibleDescription(label->text());
        }
    }
    // Naming the title makes ShowText() renew its description too whenever UpdateTitle() runs.
    m_lblTitle->setAccessibleName(QStringLiteral("Battle"));
    m_lblTitle->setAccessibleDescription(m_lblTitle->text());
}

// Returns false only when a file is missing. Loading that stopped partway still fills the window
// and returns true, with a message at the end.
bool FrmMain::Load() {
    m_chkSimRange->setChecked(true);
    const LoadOutcome outcome = m_matchup.load(m_paths.dataDir);
    // Has to return before the catalog is dereferenced below. The flag is set so that the program
    // can be seen to have ended.
    if (outcome.kind == LoadOutcome::MissingFile) {
        m_seams.notifier->showMessage(outcome.message);
        m_ended = true;
        return false;
    }
    // Sent explicitly because toggled stays silent when the box was checked already; the Matchup
    // then holds what the box shows in either case.
    m_matchup.setSimRange(m_chkSimRange->isChecked());
    const Catalog& catalog = *m_matchup.catalog();
    for (const Side n : BothSides) {
        SideControls& s = side(n);
        const MatchupSide& st = m_matchup.side(n);
        s.cboCiv->clear();
        s.cboCiv->addItems(catalog.CivEntries);
        s.cboCiv->setCurrentIndex(st.CivIndex);
        // The unit list depends on the civilization, so it is built from the index the Matchup
        // holds after loading.
        const QStringList units = FillUnitList(catalog, SideNumber(n), st.CivIndex);
        s.cboUnit->clear();
        s.cboUnit->addItems(units);
        // An index of -1 means no selection, the only valid one for an empty list.
        s.cboUnit->setCurrentIndex(units.isEmpty() ? -1 : st.UnitIndex);
        // The load has run the refresh of the first unit; an empty list has none.
        sideRefreshed(n, !units.isEmpty());
    }
    m_cmdView->hide();
    setWindowTitle(AppTitle + QStringLiteral("  - Version ") + QString::number(AppMajor) +
                   QLatin1Char('.') + QString::number(AppMinor));
    // What was loaded is used; the user learns that it is not all there is.
    if (outcome.kind == LoadOutcome::Stopped)
        m_seams.notifier->showMessage(DamagedDataMessage(outcome));
    return true;
}

// Shows a civilization chosen here or elsewhere and replaces the unit list to match. The panel
// texts are left alone; sideRefreshed() handles those.
void FrmMain::civPicked(Side n) {
    const MatchupSide& st = m_matchup.side(n);
    SideControls& s = side(n);
    if (s.cboCiv->currentIndex() != st.CivIndex)
        s.cboCiv->setCurrentIndex(st.CivIndex);
    s.cboUnit->clear();
    s.cboUnit->addItems(FillUnitList(*m_matchup.catalog(), SideNumber(n), st.CivIndex));
    // addItems() on an empty list selects its first entry. Clearing that keeps the box from naming
    // a unit the Matchup has not reported; sideRefreshed() puts in the real index.
    s.cboUnit->setCurrentIndex(-1);
}

void FrmMain::sideRefreshed(Side n, bool filled) {
    QComboBox* units = side(n).cboUnit;
    // An index past the end is not applied, because setCurrentIndex() would then clear the
    // selection: a list of five units takes 0 to 4.
    const int index = m_matchup.side(n).UnitIndex;
    if (units->currentIndex() != index && index < units->count())
        units->setCurrentIndex(index);
    // The side may no longer be the one in the report, so the button goes until the next
    // successful battle. The survivor numbers stay.
    m_cmdView->hide();
    if (filled)
        ShowUnitPanel(n);
}

// Writes everything one unit shows, from the Matchup's record and the quantity now in the box. All
// texts are made in one step first, so the labels cannot mix two units.
void FrmMain::ShowUnitPanel(Side n) {
    SideControls& s = side(n);
    const PanelTexts t =
        MakePanelTexts(m_matchup.side(n).Unit, s.txtQty->text(), m_paths.programFolder);
    ShowText(s.lblName, t.name);
    showPicture(s.picImage, t.imagePath);
    // The table holds pointers into t, which lives until the end of this function, so no text is
    // copied.
    const std::pair<QLabel*, const QString*> rest[] = {
        {s.lblFood, &t.food},
        {s.lblWood, &t.wood},
        {s.lblGold, &t.gold},
        {s.lblPop, &t.pop},
        {s.lblFavor, &t.favor},
        {s.lblBonus, &t.bonus},
        {s.lblBuilding, &t.building},
        {s.lblHackDamage, &t.hackDamage},
        {s.lblPierceDamage, &t.pierceDamage},
        {s.lblCrushDamage, &t.crushDamage},
        {s.lblHackArmor, &t.hackArmor},
        {s.lblPierceArmor, &t.pierceArmor},
        {s.lblCrushArmor, &t.crushArmor},
        {s.lblSpeed, &t.speed},
        {s.lblLOS, &t.los},
        {s.lblTrainTime, &t.trainTime},
        {s.lblRange, &t.range},
        {s.lblHitPoints, &t.hitPoints},
        {s.lblAge, &t.age},
    };
    for (const auto& [label, text] : rest)
        ShowText(label, *text);
    // The title names the unit, so it has to follow the panel.
    UpdateTitle();
}

void FrmMain::showPicture(QLabel* box, const QString& path) {
    // A picture that does not decode shows na.jpg like a missing one: a stale
    // picture beside a new unit would mislead. Without na.jpg the box is empty.
    QPixmap picture;
    if (picture.load(path) ||
        picture.load(m_paths.programFolder + ImagesTail + QStringLiteral("na.jpg")))
        box->setPixmap(picture);
    else
        box->clear();
}

// Rewrites just the five costs for a changed quantity, which spares loading the picture again at
// every keystroke.
void FrmMain::writeCosts(Side n) {
    SideControls& s = side(n);
    const UnitRecord& unit = m_matchup.side(n).Unit;
    // Starts at 0, so if ReadQuantity leaves it unset the costs are worked out for no units
    // instead of from an undefined number.
    double quantity = 0;
    ReadQuantity(s.txtQty->text(), &quantity);
    ShowText(s.lblFood, CostText(unit.CostFood, quantity));
    ShowText(s.lblWood, CostText(unit.CostWood, quantity));
    ShowText(s.lblGold, CostText(unit.CostGold, quantity));
    ShowText(s.lblPop, CostText(unit.CostPop, quantity));
    ShowText(s.lblFavor, CostText(unit.CostFavor, quantity));
}

// Runs for each change of the text, typed or set by code. CorrectQuantityText has to return its
// own result unchanged; otherwise the nested calls would not come to an end.
void FrmMain::quantityTyped(Side n) {
    QLineEdit* box = side(n).txtQty;
    const QString corrected = CorrectQuantityText(box->text());
    // Setting the text runs this handler again at once; it keeps no state, so
    // the outer run just repeats the same writes from the final text.
    if (corrected != box->text())
        box->setText(corrected);
    // Reads the box again, so the Matchup gets the text that is really shown. When the Matchup
    // keeps that text, a quantityChanged in reply finds nothing to do in quantitySet().
    m_matchup.setQuantity(n, box->text());
    writeCosts(n);
    UpdateTitle();
}

void FrmMain::quantitySet(Side n) {
    // A quantity set elsewhere is typed into the box, which corrects it as usual.
    QLineEdit* box = side(n).txtQty;
    // The comparison ends the circle between box and Matchup, and it also saves the cursor
    // position, which setText() would move to the end.
    if (box->text() != m_matchup.side(n).QtyText)
        box->setText(m_matchup.side(n).QtyText);
}

// The quantities come from the boxes and the names from the Matchup, so both a typed number and a
// new unit have to call this.
void FrmMain::UpdateTitle() {
    ShowText(m_lblTitle,
             TitleText(side(Side::One).txtQty->text(), m_matchup.side(Side::One).Unit.Name,
                       side(Side::Two).txtQty->text(), m_matchup.side(Side::Two).Unit.Name));
}

// Watches the two quantity boxes. Nothing is swallowed: each event goes on to the base class and
// then to the box as usual.
bool FrmMain::eventFilter(QObject* watched, QEvent* event) {
    for (const Side n : BothSides) {
        QLineEdit* box = side(n).txtQty;
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn) {
            // Deferred: the click that gave the focus would clear the selection.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            // Up and Down step the number. setText() emits textChanged, so quantityTyped()
            // corrects the new text, hands it to the Matchup and rewrites the costs before this
            // line is done.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                box->setText(StepQuantityText(box->text(), key == Qt::Key_Up ? QuantityKey::Up
                                                                             : QuantityKey::Down));
            // The filter runs before the box has taken the key. For a typed digit the title is
            // still made from the old text here, and quantityTyped() brings it up to date a moment
            // later.
            UpdateTitle();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Serves the Simulate button and results loaded from the Analysis window. The boxes are written
// back over the Matchup first, so for a loaded result they must already show its quantities, which
// quantitySet() sees to.
void FrmMain::simulate() {
    m_matchup.setSimRange(m_chkSimRange->isChecked());
    for (const Side n : BothSides)
        m_matchup.setQuantity(n, side(n).txtQty->text());
    // The time is passed in from here, together with the path the report goes to.
    const BattleOutcome outcome =
        m_matchup.simulate(m_paths.reportPath, QDateTime::currentDateTime());
    if (!outcome.ok) {
        // A failed run keeps the last result; the user learns why.
        if (!outcome.message.isEmpty())
            m_seams.notifier->showMessage(outcome.message);
        // Leaves before the labels and the button are touched. A failure without a message passes
        // silently.
        return;
    }
    ShowText(side(Side::One).lblSurvivors, IntText(outcome.result.survivors1));
    ShowText(side(Side::Two).lblSurvivors, IntText(outcome.result.survivors2));
    // Shown last, when the run has succeeded and its report can be opened.
    m_cmdView->show();
}

// Opens the tech dialog for one side. The other side's button is disabled so that one selection at
// a time is under way; upgradesClosed() lifts that.
void FrmMain::techClicked(Side n) {
    m_matchup.beginTechSelection(n);
    side(OtherSide(n)).cmdTech->setEnabled(false);
    if (m_upgrades && m_upgrades->isVisible()) {
        // A second click only brings the open dialog to the front.
        m_upgrades->raise();
        m_upgrades->activateWindow();
        return;
    }
    // The pointer is stored and closed is connected before Open() runs, so both are in place from
    // the moment the dialog can appear.
    auto* dialog = new FrmUpgrades(m_matchup, n, m_seams, this);
    m_upgrades = dialog;
    connect(dialog, &FrmUpgrades::closed, this, &FrmMain::upgradesClosed);
    const TechLoadOutcome opened = dialog->Open(frameGeometry());
    if (opened.kind != TechLoadOutcome::Loaded) {
        // The pointer is cleared before the dialog is deleted, so nothing that runs during the
        // message or the closing below can reach a dead dialog through it. A tech load that fails
        // ends the program.
        m_upgrades = nullptr;
        delete dialog;
        m_seams.notifier->showMessage(opened.message);
        endProgram();
    }
}

// Enables both buttons without asking which side was open; for the one that was never disabled
// this changes nothing.
void FrmMain::upgradesClosed() {
    side(Side::One).cmdTech->setEnabled(true);
    side(Side::Two).cmdTech->setEnabled(true);
}

void FrmMain::endProgram() {
    // Set before close(), so code that runs during the closing already sees that the program has
    // ended.
    m_ended = true;
    close();
}

// Goes through the direct children and closes those that are visible windows of their own; the
// frames, labels and buttons are children too but fail isWindow().
void FrmMain::closeEvent(QCloseEvent* event) {
    // The tech dialog and the other windows go with the main window, without asking.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            child->close();
    // Accepted in any case: the results of the close() calls are not looked at, so a child window
    // that refuses does not keep this one open.
    event->accept();
}
