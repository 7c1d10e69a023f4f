#pragma once

#include "Seams.h"
#include "matchup/TechDialog.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The tech dialog of one side: a modeless tool window over the main window,
// on top of it until SET. It lists the techs the side's unit can receive;
// SET applies the ticked ones, Escape and the close box apply nothing.
class FrmUpgrades : public QWidget {
    Q_OBJECT
public:
    FrmUpgrades(Matchup& matchup, Side side, const Seams& seams, QWidget* mainWindow);

    // The opening: placed from the main window's frame, made topmost, the
    // catalog read and the list built, then shown. A failed catalog read is
    // returned without showing anything; the caller ends the program.
    TechLoadOutcome Open(const QRect& mainFrame);

    const TechDialog& dialogState() const { return m_dialog; }
    QList<QCheckBox*> techBoxes() const { return m_boxes; }

    // Placement in pixels for a main window frame; twips are 15 to the pixel.
    static QPoint Placement(Side side, const QRect& mainFrame);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The width in which a box's caption can be seen.
    int captionRoom(const QCheckBox* box) const;
    void selectAll();
    void set();

    Matchup& m_matchup;
    Side m_side;
    Seams m_seams;
    TechDialog m_dialog;
    QList<QCheckBox*> m_boxes;
    QPushButton* m_cmdSet = nullptr;
    QPushButton* m_cmdSelectAll = nullptr;
    QLabel* m_lblNoUpgrade = nullptr;
};
