#include "app/Startup.h"

#include "app/frmSplash.h"
#include "catalogue/CatalogueLinks.h"
#include "catalogue/VaseLinks.h"
#include "contacts/frmChangeDuedate.h"
#include "contacts/frmClient.h"
#include "contacts/frmOpenBy.h"
#include "contacts/frmOpenContact.h"
#include "data/Alias.h"
#include "data/Catalogue.h"
#include "data/dmCat.h"
#include "data/dmChangeLog.h"
#include "data/dmOrder.h"
#include "data/dmStock.h"
#include "data/dmVase.h"
#include "engine/DbError.h"
#include "extras/ExtrasLinks.h"
#include "extras/KerbLinks.h"
#include "extras/PaperworkLinks.h"
#include "extras/frmAddImages.h"
#include "extras/frmClearInscription.h"
#include "extras/frmJewish.h"
#include "platform/Paths.h"
#include "proofs/frmProofs.h"
#include "reports/DocumentLinks.h"
#include "reports/frmReports.h"
#include "shell/frmAdmin.h"
#include "shell/frmMain.h"
#include "stock/frmStock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace app {

Startup::Startup()
{
    // The stages and what each makes, in order. Windows of later parts of the program join
    // the stage the start-up order gives them.
    m_stages = {
        {QStringLiteral("Loading: Order Database"),
         {{false, [this] { m_orderDM = std::make_unique<data::TOrderDM>(); }},
          {false, [this] { m_vaseDM = std::make_unique<data::TVaseDM>(); }},
          {false, [this] { m_mainForm = std::make_unique<TMainForm>(); }}}},
        {QStringLiteral("Loading: Stock Database"), {{false, [this] { m_stockDM = std::make_unique<data::TStockDM>(); }}}},
        {QStringLiteral("Starting Brin"), {{false, [this] { m_changeLogDM = std::make_unique<data::TChangeLogDM>(); }}}},
        // The order editor's extras dialogs are made when opened; their openers go in here.
        {QStringLiteral("Loading: Main Form"),
         {{false, [] { extras::installExtrasLinks(); }},
          {false, [] { extras::installPriorityJob(); }},
          {false, [] { extras::installPictures(); }},
          {false, [] { proofs::installProofLinks(); }},
          {false, [] { extras::installKerbLinks(); }},
          {false, [] { catalogue::installCatalogueLinks(); }},
          {false, [] { catalogue::installVaseLinks(); }},
          {false, [] { shell::installAdminLinks(); }}}},
        {QStringLiteral("Loading: Client Form"), {{false, [this] { m_forms.push_back(std::make_unique<TClientForm>()); }}}},
        {QStringLiteral("Loading: Reports"), {{false, [this] { m_forms.push_back(std::make_unique<TReportsForm>()); reports::installDocumentLinks(); }}}},
        {QStringLiteral("Setting Stones"),
         {{true, [this] { m_forms.push_back(std::make_unique<TOpenClientForm>()); }},
          {true, [this] { m_forms.push_back(std::make_unique<TChangeDueDateForm>()); }}}},
        {QStringLiteral("Loading: Accounts Form"),
         {{true, [this] { m_forms.push_back(std::make_unique<TOpenByForm>()); }},
          {true, [this] { m_forms.push_back(std::make_unique<TClearInscriptionForm>()); }}}},
        // The stock card is made for each use by the stock window; the window's opener goes in here.
        {QStringLiteral("Loading: Stock Card"), {{false, [] { stock::installStockLinks(); }}}},
        // The paperwork dialogs of an order are made when opened; their openers go in here.
        {QStringLiteral("Loading: R&&R"), {{false, [] { extras::installPaperworkLinks(); }}}},
        {QStringLiteral("Loading: Catalogue Manager"), {{false, [this] { m_catDM = std::make_unique<data::TCatDM>(); }}}},
    };
}

Startup::~Startup()
{
    m_forms.clear();
    m_catDM.reset();
    m_changeLogDM.reset();
    m_stockDM.reset();
    m_mainForm.reset();
    m_vaseDM.reset();
    m_orderDM.reset();  // flushes what is still being edited
}

std::optional<QString> Startup::findDatabase(QString* why)
{
    if (!data::Alias::isEmbedded()) {
        try {
            const engine::ConnectionParams params = data::Alias::resolve(QString());
            auto c = engine::Connection::open(params);
            if (!c->hasTable(data::tableDef(QStringLiteral("OrderHead.DB")))) {
                if (why)
                    *why = QStringLiteral("%1 holds no order table").arg(params.describe());
                return std::nullopt;
            }
            data::Alias::use(params);
            return QString();
        } catch (const engine::DbError& e) {
            if (why)
                *why = e.message();
            return std::nullopt;
        }
    }
    for (const QString& folder : platform::Paths::dataFolders()) {
        if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(data::Alias::SqliteFileName)))) {
            data::Alias::use(data::Alias::resolve(folder));
            return folder;
        }
    }
    if (why)
        *why = QStringLiteral("No %1 in %2").arg(QLatin1String(data::Alias::SqliteFileName),
                                                 platform::Paths::dataFolders().join(QStringLiteral(" or ")));
    return std::nullopt;
}

bool Startup::reportsTimes()
{
    static const bool wanted = qEnvironmentVariableIntValue("OSTREVAN_STARTUP_TIMES") != 0;
    return wanted;
}

void Startup::run(TSplashForm* splash)
{
    for (size_t i = 0; i < m_stages.size(); ++i) {
        const Stage& stage = m_stages[i];
        if (splash)
            splash->showStatus(stage.status);
        for (size_t k = 0; k < stage.makers.size(); ++k) {
            const Maker& maker = stage.makers[k];
            if (maker.stepped && splash)
                splash->step();
            QElapsedTimer took;
            took.start();
            if (maker.make)
                maker.make();
            if (reportsTimes())
                std::fprintf(stderr, "startup step %s #%zu: %lld ms\n", qPrintable(stage.status), k + 1,
                             qint64(took.elapsed()));
        }
        // The last stage ends with the splash closed, without a step of its own.
        if (splash && i + 1 < m_stages.size()) {
            splash->step();
            splash->hideStatus();
        }
    }
}

}  // namespace app
