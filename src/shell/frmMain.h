#pragma once
// The main window: the job board, hub of the program. Its creation identifies the
// workstation and makes sure a default lettering style exists; its timer closes the
// program in the first hour after midnight.
//
// The board lists the orders of the order header view, by due date and active only each
// time the window is shown. Filter boxes narrow the list, a locate dialog finds an order,
// cells explain themselves in balloons, the grid's menu changes the due date, the notes,
// the top copy and the active state, and a double-click opens the order. Three menus and a
// row of buttons open the other windows; a window that takes the screen hides the board
// meanwhile, and the board runs its showing step again when it comes back.

#include "shell/JobBoard.h"

#include <QMainWindow>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QModelIndex;
class QTimer;
class TChangeDueDateForm;

namespace shell {
class PermitBoard;
}

namespace engine {
class TableView;
}
namespace ui {
class GridFindDialog;
}
namespace Ui {
class TMainForm;
}

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Whether the nightly close applies at this time of day: strictly between
    // 00:01:01.001 and 01:00:00.000.
    static bool isNightlyCloseTime(const QTime& time);
    // The caption for a version, computer and workstation line.
    static QString captionFor(const QString& version, const QString& computer, const QString& workstation);

    int initialHeight() const { return m_initialHeight; }
    int initialWidth() const { return m_initialWidth; }
    bool hasBeenShown() const { return m_shown; }
    QTimer* nightlyTimer() const { return m_timer; }
    // Every tick of the timer: closes the window in the first hour after midnight.
    void NightlyTimerTimer();

    // ---- The job board

    // The showing step, run each time the window is shown: sort by due date, active orders
    // only, the boxes as they start. Its questions (the font on the first showing, a missing
    // VAT rate, missing settings and stock items) follow once the window is on the screen.
    void FormShow();
    bool sectionGraveFilterOn() const { return SectionGraveFilterOn; }

    // Hides the board while `openWindow` shows a window modally, then shows the board again,
    // which runs the showing step. Answers what `openWindow` answered.
    int whileHidden(const std::function<int()>& openWindow);

    // Points at a row of the grid: the copy view moves to its order (read afresh) and the
    // status bar tells its top copy. Answers whether the order was found.
    bool pointAtRow(int row);
    // The balloon of a cell of the grid (pointing at its row first).
    std::optional<ui::Balloon> cellBalloon(int row, int column);
    // The status bar's first panel.
    QString topCopyPanelText() const;

    // The grid's quick-edit menu, set for the current order as it is when it opens.
    QMenu* quickEditMenu() const;
    void prepareQuickEditMenu();

    // Opens the current order (a double-click, Orders > Open): the order's contact and
    // lines are made current and the order editor shows it.
    void openOrder();
    // The search dialog over the order list.
    void openSearch();
    // The "Program Exit" question; closes the window on its first button.
    void confirmExit();

    // ---- Windows the board opens. Each is the one place its window is opened from.

    // For a new order the order row is appended first (new-order defaults); the board is
    // hidden while the editor is shown.
    void openOrderEditor(bool isNewOrder, bool noContact);
    // Appends a new order row (new-order defaults, stored at once); false after saying why
    // when the defaults cannot be made.
    bool appendNewOrder();
    // The due-date form over the current order (made once and reused).
    TChangeDueDateForm* dueDateForm();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys the board handles before the control they are meant for: Alt+F4 and Ctrl+F.
    bool previewKey(QObject* watched, QKeyEvent* key);
    // Creation
    void FormCreate();
    void ensureWorkstationFile();
    void ensureDefaultLettering();
    void setUpGrid();
    void setUpMenus();
    void connectControls();

    // Showing
    bool checkFontOnFirstShowing();
    void askOnShowing();
    void askVatRateIfMissing();
    void reportSetupProblems();
    void updateTopCopyPanel();

    // Sort and filter
    void SortByRGClick();
    void setSortIndex(const QString& index);
    QCheckBox* box(shell::JobBox which) const;
    void setBox(shell::JobBox which, bool ticked);
    // Ticking one of the four narrowing boxes unticks the other three (their captions only).
    void untickOthers(shell::JobBox ticked);
    void setBoardFilter(const QString& filter);
    void refreshBoard();
    void ShowActiveCBClick(bool checked);
    void UnpaidCBClick(bool checked);
    void narrowingBoxClick(shell::JobBox which, bool checked);
    // "Permits to chase": the orders whose permit is to chase, tested row by row.
    void narrowToPermitsToChase(bool on);
    void setSearchFooterVisible(bool visible);
    void searchFooterFind(bool forward);

    // The grid
    void JobsAdvGridDblClick(const QModelIndex& index);
    void JobsAdvGridClickCell(const QModelIndex& index);
    void JobsAdvGridContextPopup(const QPoint& pos);
    void sizeColumns();
    QString currentOrderNo() const;
    // Moves the order header view to an order; false (and left where it was) when gone.
    bool locateOrder(const QString& orderNo);
    QStringList additionsOf(const QString& orderNo);

    // Quick-edit menu
    void ChangeDueDateItemClick();
    void ViewEditNotesItemClick();
    void TopCopyReceivedItemClick();
    void MarkCompleteItemClick();

    // Buttons
    void PrintButtonClick();
    void SectionGraveButtonClick();

    // Menus
    void OpenClientItemClick();
    void OpenOrderItemClick();

    // Windows of the program not installed yet: each says so and changes nothing.
    void notInstalled(const QString& what);
    void openNewClient();
    void openContactList();
    void openNewOrderForRegularClient();
    void openOrderListByName();
    void openOpenByForm();
    void openAccountList(const QString& mode);
    void openLocations();
    void openStock();
    void openCatalogueManager();
    void openOrderConditions();
    void runCustomReports();
    void openQueryBuilder();
    void changeVatRate();
    void changeFreeLetters();
    void openMailSettings();
    void openLetteringPrices();
    void openPhotoTilePrices();
    void openRnRDefaults();
    void openJobScreenColours();
    void openKerbEditor();
    void openAbout();
    void openJobListPrinting();
    void openPriorityJobList();
    // The section-and-grave filter form: whether it was shown, and its filter text when the
    // user did not cancel it.
    struct SectionGraveChoice {
        bool shown = false;
        std::optional<QString> filter;
    };
    SectionGraveChoice openSectionGraveFilter();

    Ui::TMainForm* ui;
    QTimer* m_timer;
    QLabel* m_topCopyPanel;
    ui::GridFindDialog* m_footerFind = nullptr;
    std::unique_ptr<shell::PermitBoard> m_permits;
    TChangeDueDateForm* m_dueDateForm = nullptr;
    int m_initialHeight = 0;
    int m_initialWidth = 0;
    bool m_shown = false;
    bool m_questionsPending = false;
    bool SectionGraveFilterOn = false;
};

// The one main window of the run.
extern TMainForm* MainForm;
