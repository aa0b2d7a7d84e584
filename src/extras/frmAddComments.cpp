#include "extras/frmAddComments.h"

#include "data/dmOrder.h"
#include "engine/Filter.h"
#include "extras/JobPictures.h"
#include "extras/ThumbnailLoader.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmAddComments.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr int kThumbnail = 64;

engine::TableView& pictures()
{
    return *data::OrderDM->PicturesTable;
}

QString orderNo()
{
    return data::OrderDM->OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
}

QPixmap picture(const QString& path, const QSize& box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

TAddCommentsForm::TAddCommentsForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TAddCommentsForm), m_loader(new extras::ThumbnailLoader(this))
{
    ui->setupUi(this);
    connect(m_loader, &extras::ThumbnailLoader::loaded, this, [this](const QString& path, const QImage& image, int ticket) {
        if (ticket != m_ticket || image.isNull())
            return;
        for (int i = 0; i < ui->AttachedList->count(); ++i)
            if (ui->AttachedList->item(i)->data(Qt::UserRole).toString() == path)
                ui->AttachedList->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
    });
    ui->AttachedList->setViewMode(QListView::IconMode);
    ui->AttachedList->setIconSize(QSize(kThumbnail, kThumbnail));
    ui->AttachedList->setResizeMode(QListView::Adjust);
    ui->AttachedList->setMovement(QListView::Static);
    ui->CommentsMemo->setRichText(true);
    ui->CommentsMemo->bind(&pictures(), QStringLiteral("Comments"));
    connect(ui->AttachedList, &QListWidget::itemClicked, this, &TAddCommentsForm::AttachedListClick);
    connect(ui->AttachedList, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { AttachedListClick(item); });
    connect(ui->DoneButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAddCommentsForm::~TAddCommentsForm()
{
    delete ui;
}

int TAddCommentsForm::loading() const
{
    return m_loader->pending();
}

void TAddCommentsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TAddCommentsForm::FormShow()
{
    engine::TableView& p = pictures();
    p.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo()) + QLatin1Char(')'));
    p.setFiltered(true);
    const QSignalBlocker quiet(ui->AttachedList);
    ui->AttachedList->clear();
    m_loader->cancelAll();
    ++m_ticket;
    for (int row = 0; row < p.recordCount(); ++row) {
        const QString name = p.valueAt(row, p.fieldIndex(QStringLiteral("FileName"))).toString();
        auto* item = new QListWidgetItem(name, ui->AttachedList);
        const QString path = extras::storedPicturePath(name);
        item->setData(Qt::UserRole, path);
        if (QFileInfo::exists(path))
            m_loader->request(path, kThumbnail, m_ticket);
    }
    if (ui->AttachedList->count() > 0) {
        ui->AttachedList->setCurrentRow(0);
        choose(ui->AttachedList->item(0)->text());
    }
    ui->AttachedList->setFocus();
}

void TAddCommentsForm::AttachedListClick(QListWidgetItem* item)
{
    if (item)
        choose(item->text());
}

void TAddCommentsForm::choose(const QString& fileName)
{
    ui::commitEdits(this);
    if (!pictures().locate(QStringLiteral("FileName"), fileName))
        return;
    ui->CommentsLabel->setText(QStringLiteral("&Comments for ") + fileName);
    setWindowTitle(QStringLiteral("Adding comments to picture '") + fileName + QStringLiteral("'")
                   + QStringLiteral(" on oder No. ") + orderNo());
    const QString path = extras::storedPicturePath(fileName);
    const QPixmap preview = QFileInfo::exists(path) ? picture(path, ui->PreviewImage->size()) : QPixmap();
    ui->PreviewImage->setPixmap(preview);
    if (preview.isNull())
        ui::prompts().showMessage(path + QStringLiteral(" file not found"));
}

void TAddCommentsForm::done(int result)
{
    ui::commitEdits(this);
    // What was typed is stored, and the order read afresh, however the window closes.
    data::OrderDM->flushOrdersWithRefresh();
    QDialog::done(result);
}
