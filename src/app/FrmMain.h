#pragma once

#include "Seams.h"
#include "matchup/Matchup.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ImageButton;
class FrmUpgrades;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPixmap;

// Where the window finds its files. The program uses the folder that holds it;
// tests point it at a fixture folder.
struct WindowPaths {
    QString programFolder; // base of the unit pictures (programFolder/data/images)
    QString dataDir;       // civs.txt, unit files, techs.txt
    QString reportPath;    // battledetail.txt
    QString helpPath;      // help.html

    static WindowPaths Under(const QString& programFolder);
    static WindowPaths Default();
};

// The main window: turns user events into commands of the Matchup and
// writes what the Matchup says into its controls.
class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(Matchup& matchup, const WindowPaths& paths = WindowPaths::Default(),
                     const Seams& seams = DesktopSeams(), QWidget* parent = nullptr);
    ~FrmMain() override;

    // The load step, before the window is first shown. False when a data file
    // is missing: its message has been shown and the program must end.
    bool Load();

    Matchup& matchup() { return m_matchup; }
    FrmUpgrades* upgradesDialog() const;
    // True once a fatal failure has closed the window for good.
    bool ended() const { return m_ended; }

    void UpdateTitle();

    const WindowPaths& paths() const { return m_paths; }

signals:
    // The Analysis button or its access key.
    void analysisRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls of one side. Side 1's labels carry no suffix, side 2's end
    // in 2; the lists, pictures and buttons are numbered 1 and 2.
    struct SideControls {
        QFrame* frame = nullptr;
        QComboBox* cboCiv = nullptr;
        QComboBox* cboUnit = nullptr;
        QLabel* picImage = nullptr;
        QLabel *lblName = nullptr, *lblBonus = nullptr, *lblBuilding = nullptr, *lblAge = nullptr;
        QLabel *lblHackDamage = nullptr, *lblPierceDamage = nullptr, *lblCrushDamage = nullptr;
        QLabel *lblHackArmor = nullptr, *lblPierceArmor = nullptr, *lblCrushArmor = nullptr;
        QLabel *lblHitPoints = nullptr, *lblSpeed = nullptr, *lblLOS = nullptr;
        QLabel *lblTrainTime = nullptr, *lblRange = nullptr;
        QLabel *lblFood = nullptr, *lblWood = nullptr, *lblGold = nullptr, *lblPop = nullptr,
               *lblFavor = nullptr;
        ImageButton* cmdTech = nullptr;
        QLineEdit* txtQty = nullptr;
        QLabel* lblSurvivors = nullptr;
    };

    void buildWindow();
    void buildPanel(Side side, const QPixmap& resourceStrip);
    void nameControls();
    SideControls& side(Side n) { return m_sides[n]; }

    void civPicked(Side side);
    void sideRefreshed(Side side, bool filled);
    void ShowUnitPanel(Side side);
    void showPicture(QLabel* box, const QString& path);
    void writeCosts(Side side);
    void quantityTyped(Side side);
    void quantitySet(Side side);

    void simulate();
    void techClicked(Side side);
    void upgradesClosed();
    void endProgram();

    Matchup& m_matchup;
    WindowPaths m_paths;
    Seams m_seams;
    PerSide<SideControls> m_sides;
    QLabel* m_lblTitle = nullptr;
    QCheckBox* m_chkSimRange = nullptr;
    ImageButton* m_cmdView = nullptr;
    QPointer<FrmUpgrades> m_upgrades;
    bool m_ended = false;
};
