#pragma once

#include "Seams.h"
#include "upgrades/AppState.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class ImageButton;
class FrmAnalysis;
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

// The main window: turns user events into calls on the one AppState and
// writes the results into its controls.
class FrmMain : public QWidget {
    Q_OBJECT
public:
    explicit FrmMain(const WindowPaths& paths = WindowPaths::Default(),
                     const Seams& seams = DesktopSeams(), QWidget* parent = nullptr);
    ~FrmMain() override;

    // The load step, before the window is first shown. False when a data file
    // is missing: its message has been shown and the program must end.
    bool Load();

    AppState& state() { return m_state; }
    FrmUpgrades* upgradesDialog() const;
    // True once a fatal failure has closed the window for good.
    bool ended() const { return m_ended; }

    void UpdateTitle();

    const WindowPaths& paths() const { return m_paths; }
    FrmAnalysis* analysisWindow() const;
    // Types a quantity into a side's box, as the user would.
    void setQuantityText(int side, const QString& text);
    // Picks both sides' civilizations and units (indices of the lists) and
    // types their quantities, as the user would.
    void loadMatchup(int civ1, int unit1, const QString& qty1, int civ2, int unit2,
                     const QString& qty2);

signals:
    // After a Simulate that fought its battle.
    void battleSimulated();
    // The units, quantities, techs or range box may have changed.
    void setupChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls of one side. Side 1's labels carry no suffix, side 2's end
    // in 2; the lists, pictures and buttons are numbered 1 and 2.
    struct Side {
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
    void buildPanel(int side, const QPixmap& resourceStrip);
    Side& side(int n) { return n == 1 ? m_side1 : m_side2; }

    void civPicked(int side, int index);
    void unitPicked(int side, int index);
    void sideRefreshed(int side, bool filled);
    void ShowUnitPanel(int side);
    void showPicture(QLabel* box, const QString& path);
    void writeCosts(int side);
    void quantityChanged(int side);

    void simulate();
    void techClicked(int side);
    void upgradesClosed();
    void showAnalysis();
    void endProgram();

    WindowPaths m_paths;
    Seams m_seams;
    AppState m_state;
    Side m_side1;
    Side m_side2;
    QLabel* m_lblTitle = nullptr;
    QCheckBox* m_chkSimRange = nullptr;
    ImageButton* m_cmdView = nullptr;
    QPointer<FrmUpgrades> m_upgrades;
    QPointer<FrmAnalysis> m_analysis;
    bool m_ended = false;
};
