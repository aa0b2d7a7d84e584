#pragma once
// The pictures of a job: JPEG files picked from a source folder and copied into the
// shared picture store (platform::Paths::picturesFolder()), one row of Pictures.DB each.
//
// The store is one folder for every order and several workstations, so each picture
// added is stored under a name of its own, made of the order number and a counter with
// the source file's extension ("240501-000001_3.jpg"): a camera's second "IMG_0001.JPG"
// never links an order to another job's photo. A stored name is a bare file name, never
// a path.

#include <QString>
#include <QStringList>

namespace engine {
class TableView;
}

namespace extras {

// The JPEG files of a folder (".jpg" in any letter case, files only), by name.
QStringList jpegFiles(const QString& folder);

// The source folder remembered for this workstation; empty when none is.
QString pictureSourceFolder();
void setPictureSourceFolder(const QString& folder);

// A name under which a picture from `sourceName` can be stored for `orderNo` without
// meeting a file already in `store`.
QString storeNameFor(const QString& orderNo, const QString& sourceName, const QString& store);
// A stored file name as a bare name in the store: any folder part taken off; empty for a
// name that is no file name ("", ".", "..").
QString bareFileName(const QString& stored);
// The full path of a stored picture; empty when its name is no file name.
QString storedPicturePath(const QString& stored);

// Whether two files hold the same bytes.
bool sameFile(const QString& a, const QString& b);

// Numbers the rows of a pictures view (filtered to one order) 1, 2, 3 ... in their order.
void renumberPictures(engine::TableView& pictures);

}  // namespace extras
