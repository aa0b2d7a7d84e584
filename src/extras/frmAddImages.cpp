#include "extras/frmAddImages.h"

#include "contacts/FormSupport.h"
#include "data/dmOrder.h"
#include "engine/Filter.h"
#include "extras/JobPictures.h"
#include "extras/ThumbnailLoader.h"
#include "extras/frmAddComments.h"
#include "extras/frmImageProgress.h"
#include "orders/OrderEditorLinks.h"
#include "platform/Paths.h"
#include "ui/FieldLink.h"
#include "ui/PromptService.h"
#include "ui_frmAddImages.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr int kThumbnail = 64;
constexpr int kPathRole = Qt::UserRole;         // the file the thumbnail and preview show
constexpr int kPendingRole = Qt::UserRole + 1;  // added, not stored yet

engine::TableView& pictures()
{
    return *data::OrderDM->PicturesTable;
}

void setUpList(QListWidget* list)
{
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kThumbnail, kThumbnail));
    list->setGridSize(QSize(kThumbnail + 60, kThumbnail + 34));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
}

}  // namespace

namespace extras {

void installPictures()
{
    orders::editorLinks().openPictures = [](QWidget* editor) {
        TAddImagesForm form(editor);
        ui::execModal(form);
    };
}

}  // namespace extras

TAddImagesForm::TAddImagesForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TAddImagesForm), m_loader(new extras::ThumbnailLoader(this))
{
    ui->setupUi(this);
    setUpList(ui->AvailableList);
    setUpList(ui->AttachedList);
    ui->CommentsMemo->setRichText(true);
    ui->CommentsMemo->bind(&pictures(), QStringLiteral("Comments"));

    connect(m_loader, &extras::ThumbnailLoader::loaded, this, &TAddImagesForm::thumbnailLoaded);
    connect(ui->AvailableList, &QListWidget::itemClicked, this, &TAddImagesForm::AvailableListClick);
    connect(ui->AvailableList, &QListWidget::itemDoubleClicked, this, &TAddImagesForm::AddImageButtonClick);
    connect(ui->AttachedList, &QListWidget::itemClicked, this, &TAddImagesForm::AttachedListClick);
    connect(ui->AttachedList, &QListWidget::itemDoubleClicked, this, &TAddImagesForm::AttachedListDblClick);
    connect(ui->FileSourceButton, &QPushButton::clicked, this, &TAddImagesForm::FileSourceButtonClick);
    connect(ui->AddImageButton, &QPushButton::clicked, this, &TAddImagesForm::AddImageButtonClick);
    connect(ui->RemoveImageButton, &QPushButton::clicked, this, &TAddImagesForm::RemoveImageButtonClick);
    connect(ui->AddCommentsButton, &QPushButton::clicked, this, &TAddImagesForm::AddCommentsButtonClick);
    connect(ui->DoneButton, &QPushButton::clicked, this, &TAddImagesForm::DoneButtonClick);
}

TAddImagesForm::~TAddImagesForm()
{
    delete ui;
}

QString TAddImagesForm::orderNo() const
{
    return data::OrderDM->OrderHeadTable->fieldByName(QStringLiteral("OrderNo")).asString();
}

int TAddImagesForm::loading() const
{
    return m_loader->pending();
}

void TAddImagesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from the comments dialog is not a new showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TAddImagesForm::FormShow()
{
    ui->AttachedList->clear();
    engine::TableView& p = pictures();
    p.setFilter(QStringLiteral("(OrderNo = ") + engine::quoteFilterValue(orderNo()) + QLatin1Char(')'));
    p.setFiltered(true);
    const int nameField = p.fieldIndex(QStringLiteral("FileName"));
    for (int row = 0; row < p.recordCount(); ++row) {
        const QString name = p.valueAt(row, nameField).toString();
        auto* item = new QListWidgetItem(name, ui->AttachedList);
        const QString path = extras::storedPicturePath(name);
        item->setData(kPathRole, path);
        item->setData(kPendingRole, false);
        if (!path.isEmpty() && QFileInfo::exists(path))
            m_loader->request(path, kThumbnail, m_ticket);
    }
    const QString source = extras::pictureSourceFolder();
    if (!source.isEmpty())
        loadFolder(source);
    else
        FileSourceButtonClick();
}

void TAddImagesForm::FileSourceButtonClick()
{
    QFileDialog pick(this, QStringLiteral("File Source"), m_source, QStringLiteral("Pictures (*.jpg *.JPG *.jpeg *.JPEG)"));
    pick.setObjectName(QStringLiteral("FileSourceDialog"));
    pick.setOption(QFileDialog::DontUseNativeDialog);
    pick.setFileMode(QFileDialog::ExistingFile);
    // Cancelled: the folder there was stays.
    if (ui::execModal(pick) != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return;
    const QString folder = QFileInfo(pick.selectedFiles().first()).absolutePath();
    extras::setPictureSourceFolder(folder);
    loadFolder(folder);
}

void TAddImagesForm::loadFolder(const QString& folder)
{
    m_source = folder;
    m_loader->cancelAll();
    ++m_ticket;
    ui->AvailableList->clear();
    const QStringList files = extras::jpegFiles(folder);
    if (files.isEmpty()) {
        ui::prompts().showMessage(QStringLiteral("No JPG files in folder"));
        return;
    }
    delete m_progress;
    m_progress = new TImageProgressForm(QDir::toNativeSeparators(folder), int(files.size()), this);
    m_progress->show();
    const QDir dir(folder);
    for (const QString& name : files) {
        auto* item = new QListWidgetItem(name, ui->AvailableList);
        item->setData(kPathRole, dir.filePath(name));
        m_loader->request(dir.filePath(name), kThumbnail, m_ticket);
    }
    ui->AvailableList->setCurrentRow(0);
    AvailableListClick(ui->AvailableList->item(0));
}

void TAddImagesForm::thumbnailLoaded(const QString& path, const QImage& image, int ticket)
{
    if (ticket != m_ticket)
        return;
    if (!image.isNull()) {
        const QIcon icon(QPixmap::fromImage(image));
        for (QListWidget* list : {ui->AvailableList, ui->AttachedList})
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(kPathRole).toString() == path)
                    list->item(i)->setIcon(icon);
    }
    if (m_progress) {
        m_progress->step();
        if (m_loader->pending() == 0 || m_progress->position() >= ui->AvailableList->count()) {
            m_progress->deleteLater();
            m_progress = nullptr;
        }
    }
}

void TAddImagesForm::showPreview(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    ui->PreviewImage->setPixmap(image.isNull() ? QPixmap()
                                               : QPixmap::fromImage(image.scaled(ui->PreviewImage->size(), Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation)));
}

void TAddImagesForm::AvailableListClick(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString path = item->data(kPathRole).toString();
    if (!QFileInfo::exists(path)) {
        ui::prompts().showMessage(QDir::toNativeSeparators(path) + QStringLiteral(" file not found"));
        return;
    }
    setWindowTitle(QDir::toNativeSeparators(path));
    showPreview(path);
}

bool TAddImagesForm::alreadyAttached(const QString& name, const QString& path) const
{
    for (int i = 0; i < ui->AttachedList->count(); ++i) {
        const QListWidgetItem* item = ui->AttachedList->item(i);
        if (item->text() == name)
            return true;
        // A picture stored earlier has a name of its own: the same photo is the same bytes.
        if (!item->data(kPendingRole).toBool() && extras::sameFile(item->data(kPathRole).toString(), path))
            return true;
    }
    return false;
}

void TAddImagesForm::AddImageButtonClick()
{
    const QListWidgetItem* chosen = ui->AvailableList->currentItem();
    if (!chosen)
        return;
    const QString name = chosen->text();
    const QString path = chosen->data(kPathRole).toString();
    if (alreadyAttached(name, path)) {
        ui::prompts().showMessage(QStringLiteral("The picture ") + name + QStringLiteral(" is already attached to this order"));
        return;
    }
    auto* item = new QListWidgetItem(chosen->icon(), name, ui->AttachedList);
    item->setData(kPathRole, path);
    item->setData(kPendingRole, true);
    ui->AttachedList->setCurrentItem(item);
}

void TAddImagesForm::AttachedListClick(QListWidgetItem* item)
{
    if (!item)
        return;
    const bool pending = item->data(kPendingRole).toBool();
    const QString stored = pending ? QDir(platform::Paths::picturesFolder()).filePath(item->text())
                                   : item->data(kPathRole).toString();
    if (pending || !QFileInfo::exists(stored)) {
        ui::prompts().showMessage(QDir::toNativeSeparators(stored) + QStringLiteral(" Image not yet saved to database."));
        return;
    }
    pictures().locate(QStringLiteral("FileName"), item->text());
    showPreview(stored);
}

void TAddImagesForm::AttachedListDblClick(QListWidgetItem* item)
{
    if (!item)
        return;
    ui->AttachedList->setCurrentItem(item);
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Delete Picture Confirmation"),
         .instruction = QStringLiteral("Are you sure?"),
         .content = QStringLiteral("Are you sure you want to remove this picture?"),
         .footer = QStringLiteral("This operation CAN NOT be undone once you click Yes"),
         .icon = ui::Icon::Question,
         .commands = {QStringLiteral("&Yes, Remove the picture from this order"),
                      QStringLiteral("&No, Leave the picture on this order")}});
    if (answer == ui::FirstCommand)
        RemoveImageButtonClick();
}

void TAddImagesForm::RemoveImageButtonClick()
{
    QListWidgetItem* item = ui->AttachedList->currentItem();
    if (!item)
        return;
    ui::commitEdits(this);
    engine::TableView& p = pictures();
    // A picture never stored only leaves the list; the file in the store stays either way.
    if (!item->data(kPendingRole).toBool() && p.locate(QStringLiteral("FileName"), item->text())) {
        if (!p.fieldByName(QStringLiteral("Comments")).asString().trimmed().isEmpty()) {
            const int answer = ui::prompts().taskDialog(
                {.title = QStringLiteral("Delete Picture Confirmation"),
                 .instruction = QStringLiteral("Are you sure?"),
                 .content = QStringLiteral("This picture has comments on it and they will be lost if this picture is deleted"),
                 .footer = QStringLiteral("This operation CAN NOT be undone once you click Yes"),
                 .icon = ui::Icon::Question,
                 .commands = {QStringLiteral("&Yes, Remove the picture from this order"),
                              QStringLiteral("&No, Leave the picture on this order")}});
            if (answer != ui::FirstCommand)
                return;
        }
        p.deleteRecord();
        extras::renumberPictures(p);
    }
    delete item;
}

void TAddImagesForm::save()
{
    ui::commitEdits(this);
    engine::TableView& p = pictures();
    extras::renumberPictures(p);
    const QString store = platform::Paths::picturesFolder();
    QDir().mkpath(store);
    for (int i = 0; i < ui->AttachedList->count(); ++i) {
        QListWidgetItem* item = ui->AttachedList->item(i);
        if (!item->data(kPendingRole).toBool())
            continue;
        const QString source = item->data(kPathRole).toString();
        if (!QFileInfo::exists(source)) {
            ui::prompts().showMessage(QDir::toNativeSeparators(source) + QStringLiteral(" file not found"));
            continue;
        }
        const QString name = extras::storeNameFor(orderNo(), item->text(), store);
        const QString target = QDir(store).filePath(name);
        if (!QFile::copy(source, target)) {
            ui::prompts().error(windowTitle(), QStringLiteral("The picture ") + item->text()
                                                   + QStringLiteral(" could not be copied to ")
                                                   + QDir::toNativeSeparators(target));
            continue;
        }
        p.append();  // the order's number and the next position, stored at once
        p.edit();
        p.fieldByName(QStringLiteral("FileName")).setAsString(name);
        p.post();
        item->setText(name);
        item->setData(kPathRole, target);
        item->setData(kPendingRole, false);
    }
}

void TAddImagesForm::showComments()
{
    TAddCommentsForm comments(this);
    ui::execModal(comments);
}

void TAddImagesForm::AddCommentsButtonClick()
{
    save();
    forms::hiddenWhile(*this, [this] {
        showComments();
        return 0;
    });
}

void TAddImagesForm::DoneButtonClick()
{
    save();
    const bool any = ui->AttachedList->count() > 0;
    accept();
    if (!any)
        return;
    const int answer = ui::prompts().taskDialog(
        {.title = QStringLiteral("Add Comments to Pictures"),
         .instruction = QStringLiteral("Add comments?"),
         .content = QStringLiteral("Would you like to add comments to the pictures?"),
         .icon = ui::Icon::Question,
         .commands = {QStringLiteral("&Yes, I want to add comments"), QStringLiteral("&No, Just close the form")}});
    if (answer == ui::FirstCommand)
        showComments();
}
