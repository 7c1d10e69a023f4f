/*
 * Lays out a small tool window in twips, gives it one check box per tech and hands the ticked
 * techs to the matchup. The constructor makes the parts that do not depend on the techs; Open then
 * reloads the catalog, takes a fresh TechDialog state and builds the boxes from it, so it has to
 * run first and once per window. Boxes and m_dialog.ticked share one index and are kept in step
 * both ways. SET, Escape and the close box all end in closeEvent, which tells listeners before the
 * window deletes itself.
 */
#include "FrmUpgrades.h"

#include "WindowOrder.h"
#include "WindowStyle.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr int TwipsPerPixel = 15;
constexpr int DialogWidthTwips = 6810;

// Integer division drops any remainder: 6810 twips give 454 pixels, and 20 twips give 1.
int Px(int twips) {
    return twips / TwipsPerPixel;
}

// Each of the four values is converted by itself, so (6000, 120, 735, 375) becomes (400, 8, 49,
// 25).
QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

} // namespace

// The box needs its final geometry before this is asked, since position and width both enter the
// result.
int FrmUpgrades::captionRoom(const QCheckBox* box) const {
    QStyleOptionButton option;
    option.initFrom(box);
    // The style says where the caption starts after the tick square; that offset is relative to
    // the box, so box->x() is added to it below.
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    // The boxes are as wide as the window, and the first ones run under SET
    // and ALL: the caption is seen up to the window's edge or the button.
    int right = qMin(box->x() + box->width(), Px(DialogWidthTwips));
    for (const QPushButton* button : {m_cmdSet, m_cmdSelectAll}) {
        const QRect place = button->geometry();
        // True when box and button share at least one pixel row. SET covers rows 8 to 32 and ALL
        // rows 40 to 64, so a box at y 30 and 17 high meets both and its caption ends at x 400; a
        // box starting at y 65 keeps the window's edge, 454.
        if (place.top() <= box->geometry().bottom() && box->y() <= place.bottom())
            right = qMin(right, place.left());
    }
    return right - (box->x() + text.left());
}

FrmUpgrades::FrmUpgrades(Matchup& matchup, Side side, const Seams& seams, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_matchup(matchup), m_side(side), m_seams(seams) {
    setObjectName(QStringLiteral("frmUpgrades"));
    // Closing destroys the window, so a pointer kept elsewhere must not be used after closed().
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(SansFont(8.25, false));
    // A window does not take its parent's palette: brown and white again.
    PaintBrown(this, false);

    m_lblNoUpgrade = new QLabel(QStringLiteral("No millitary upgrades available"), this);
    m_lblNoUpgrade->setObjectName(QStringLiteral("lblNoUpgrade"));
    m_lblNoUpgrade->setGeometry(TwipsRect(0, 1320, 6735, 375));
    m_lblNoUpgrade->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblNoUpgrade->setFont(SansFont(12, true));
    // An explicit hide keeps the label out of sight when the window is shown; Open shows it if
    // there is no tech.
    m_lblNoUpgrade->hide();

    m_cmdSet = new QPushButton(QStringLiteral("&SET"), this);
    m_cmdSet->setObjectName(QStringLiteral("cmdSet"));
    m_cmdSet->setGeometry(TwipsRect(6000, 120, 735, 375));
    m_cmdSelectAll = new QPushButton(QStringLiteral("&ALL"), this);
    m_cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    m_cmdSelectAll->setGeometry(TwipsRect(6000, 600, 735, 375));
    connect(m_cmdSet, &QPushButton::clicked, this, &FrmUpgrades::set);
    connect(m_cmdSelectAll, &QPushButton::clicked, this, &FrmUpgrades::selectAll);
}

// The sum is done in twips and rounded down once at the end. For a frame at x 100, y 50 and 800
// wide, side one gets (1500 + 300) / 15 = 120 and side two (1800 + 6000) / 15 = 520, both with y
// 70.
QPoint FrmUpgrades::Placement(Side side, const QRect& mainFrame) {
    int leftTwips = mainFrame.x() * TwipsPerPixel + 300;
    if (side == Side::Two)
        leftTwips += (mainFrame.width() * TwipsPerPixel) / 2;
    const int topTwips = mainFrame.y() * TwipsPerPixel + 300;
    return QPoint(Px(leftTwips), Px(topTwips));
}

TechLoadOutcome FrmUpgrades::Open(const QRect& mainFrame) {
    move(Placement(m_side, mainFrame));
    SetTopmost(this);
    // techs.txt is read at every opening: an edit shows at the next one.
    const TechLoadOutcome loaded = m_matchup.reloadTechCatalog();
    if (loaded.kind != TechLoadOutcome::Loaded)
        return loaded;
    m_dialog = TechDialog::Open(m_matchup, m_side, m_matchup.techCatalog().get());
    setWindowTitle(m_dialog.windowCaption);

    if (m_dialog.noTech) {
        m_cmdSet->setEnabled(false);
        m_cmdSet->hide();
        m_cmdSelectAll->setEnabled(false);
        m_cmdSelectAll->hide();
        m_lblNoUpgrade->show();
    } else {
        // The index i ties together the caption, the tech, the tick and the box's place in
        // m_boxes, so the boxes must be appended in this order.
        for (int i = 0; i < m_dialog.shownTechCount(); ++i) {
            auto* box = new QCheckBox(m_dialog.captions.at(i), this);
            box->setObjectName(QStringLiteral("chkTech%1").arg(i));
            box->setGeometry(TwipsRect(240, TechDialog::boxTop(i), 6615, 255));
            box->setProperty("techName", m_dialog.ShownTechs[static_cast<size_t>(i)].Name);
            // Set before toggled is connected, so the starting tick is not written back to the
            // state it came from.
            box->setChecked(m_dialog.ticked[static_cast<size_t>(i)]);
            // A caption cut by the window's edge or a button reads in full as tooltip.
            if (box->fontMetrics().horizontalAdvance(box->text()) > captionRoom(box))
                box->setToolTip(box->text());
            // Clicks and the setChecked calls of selectAll both arrive here, which keeps the state
            // that SET reads equal to what is on screen.
            connect(box, &QCheckBox::toggled, this,
                    [this, i](bool on) { m_dialog.ticked[static_cast<size_t>(i)] = on; });
            m_boxes.append(box);
        }
        // The boxes are as wide as the window; the buttons stay clickable on top.
        m_cmdSet->raise();
        m_cmdSelectAll->raise();
    }
    setFixedSize(Px(DialogWidthTwips), Px(TechDialog::height(m_dialog.shownTechCount())));
    show();
    raise();
    activateWindow();
    if (m_dialog.noTech)
        m_seams.notifier->beep();
    return loaded;
}

// The state changes first and the boxes follow it; each box that flips writes the same value back
// through its toggled handler.
void FrmUpgrades::selectAll() {
    m_dialog.selectAll();
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(m_dialog.ticked[static_cast<size_t>(i)]);
}

void FrmUpgrades::set() {
    // Out of the top band first, so that the notes can come in front.
    SetNotTopmost(this);
    m_matchup.applyTechs(m_side, m_dialog.tickedTechs(),
                         [this](const QString& note) { m_seams.notifier->showMessage(note); });
    // Comes last because closing schedules the deletion of this window, whose members the note
    // callback uses.
    close();
}

void FrmUpgrades::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not close on Escape by itself. Nothing is applied on this way out.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmUpgrades::closeEvent(QCloseEvent* event) {
    event->accept();
    // Deletion follows only after the accepted event, so directly connected receivers still find
    // the window alive.
    emit closed();
}
