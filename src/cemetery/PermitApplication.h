#pragma once
// The texts of the permit application form that the program builds from the order: the
// grave owner's block (who signs) and the description of the memorial (material, sizes,
// kerbs and foundation). The rest of the form (the workshop, the cemetery, section, grave,
// fee and the signature box) is the template's, printed from the order and its permit.

#include <QString>

namespace cemetery {

struct ApplicationOwner {
    QString name;
    QString address;   // plain text, one line per line
    QString postCode;
    QString relation;  // to the deceased
    QString deedNo;
};

struct ApplicationMemorial {
    QString stone;           // OrderHead.Stone ("NONE" for none)
    QString catalogueModel;  // OrderHead.QVK ("000" or empty for none)
    QString colour;          // OrderHead.QVKColour
    QString headSize;        // OrderHead.QVKHeadSize
    QString baseSize;        // OrderHead.QVKBaseSize
    QString kerb;            // OrderHead.Kerb ("NONE" for none)
    QString kerbColour;
    bool newFoundation = false;
    bool groundAnchors = false;
};

// The owner's name, address, post code, relationship and deed number, one to a line; a
// line the order lacks is left out. "Grave owner not recorded" when there is no name.
QString graveOwnerBlock(const ApplicationOwner& owner);

// "Memorial: ...", "Head: ...", "Base: ...", "Kerbs: ...", "Foundation: ..." lines.
QString memorialDescription(const ApplicationMemorial& memorial);

}  // namespace cemetery
