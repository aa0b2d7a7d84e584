/*
 * Supplies fixed word lists for the demo data: towns, streets, villages, surnames, first names,
 * verses, relation phrases, order notes, revision reasons and rabbis. Each accessor builds its
 * list once, in a function-local static, on its first call, and returns a const reference that
 * stays valid for the rest of the run, so repeated picks neither copy nor rebuild anything. The
 * list helper turns the literals into QStrings. Every list here is non-empty, which Random::pick
 * needs: for an empty list below(0) gives 0 and pick would still index item 0.
 */
#include "tools/qvdata/DemoWords.h"

namespace tools::demo {

namespace {

// Converts each literal with fromUtf8, so a name written in UTF-8 keeps its characters. The
// literals keep their order, so a seeded pick by index gives the same word for the same seed.
QStringList list(std::initializer_list<const char*> words)
{
    QStringList out;
    for (const char* w : words)
        out << QString::fromUtf8(w);
    return out;
}

}  // namespace

// The C++ rules for function-local statics make this initialisation happen only once, even if
// several threads make the first call together. Later calls return the same list.
const QList<Town>& towns()
{
    static const QList<Town> t = {
        {"Halifax", "HX", 1, 7},       {"Sowerby Bridge", "HX", 6, 6}, {"Brighouse", "HD", 6, 6},
        {"Elland", "HX", 5, 5},        {"Huddersfield", "HD", 1, 5},  {"Holmfirth", "HD", 9, 9},
        {"Bradford", "BD", 2, 10},     {"Shipley", "BD", 17, 18},     {"Keighley", "BD", 20, 22},
        {"Leeds", "LS", 6, 17},        {"Pudsey", "LS", 28, 28},      {"Wakefield", "WF", 1, 4},
        {"Dewsbury", "WF", 12, 13},    {"Batley", "WF", 17, 17},      {"Todmorden", "OL", 14, 14},
        {"Hebden Bridge", "HX", 7, 7},
    };
    return t;
}

// Follows the same pattern as towns(). Callers get a shared const list, not a copy, so they cannot
// change it for other callers.
const QStringList& streets()
{
    static const QStringList s = list({
        "Victoria Road", "Albert Street", "Church Lane", "Moor End Road", "Mill Lane", "Station Road",
        "Park Avenue", "Queens Road", "Beech Grove", "Heath Road", "Savile Park Road", "Skircoat Green",
        "Wakefield Road", "Leeds Road", "Bradford Road", "Huddersfield Road", "Manchester Road", "Oak Lane",
        "Woodhouse Lane", "Spring Hall Lane", "Hollins Lane", "Back Lane", "Kings Cross Road", "Lister Lane",
        "Hopwood Lane", "Green Lane", "Crossley Terrace", "Sutcliffe Street", "Shroggs Road", "Highroad Well",
        "Stainland Road", "Rochdale Road", "Burnley Road", "Keighley Road", "Bingley Road", "Otley Road",
        "The Crescent", "Chapel Street", "Fold Court", "Fountain Street",
    });
    return s;
}

const QStringList& villages()
{
    static const QStringList s = list({
        "Siddal", "Pellon", "Ovenden", "Illingworth", "Luddenden", "Mytholmroyd", "Greetland", "Stainland",
        "Rastrick", "Lightcliffe", "Hipperholme", "Northowram", "Shelf", "Queensbury", "Thornton", "Lindley",
        "Marsden", "Slaithwaite", "Honley", "Meltham", "Heckmondwike", "Cleckheaton", "Mirfield", "Ossett",
    });
    return s;
}

const QStringList& surnames()
{
    static const QStringList s = list({
        "Greenwood", "Sutcliffe", "Holroyd", "Ackroyd", "Barraclough", "Crowther", "Haigh", "Priestley", "Hirst",
        "Lumb", "Ramsden", "Whiteley", "Mitchell", "Pickles", "Shackleton", "Firth", "Bottomley", "Gledhill",
        "Ingham", "Jagger", "Kershaw", "Marsden", "Midgley", "Normanton", "Oldroyd", "Pearson", "Redman",
        "Smith", "Jones", "Taylor", "Brown", "Wilson", "Wood", "Walker", "Thompson", "Robinson", "Wright",
        "Wilkinson", "Hargreaves", "Clegg", "Stansfield", "Uttley", "Helliwell", "Dyson", "Booth", "Armitage",
        "O'Brien", "O'Neill", "McAllister", "Kowalski", "Nowak", "Murphy", "Kelly", "Hussain", "Khan",
    });
    return s;
}

// Kept apart from surnames, and none of these twelve names appears there, so a pick from one list
// never matches a pick from the other.
const QStringList& jewishSurnames()
{
    static const QStringList s = list({"Cohen", "Levy", "Goldberg", "Rosenthal", "Shapiro", "Marks", "Abrahams",
                                       "Jacobs", "Bloom", "Fineberg", "Segal", "Lipman"});
    return s;
}

const QStringList& womensNames()
{
    static const QStringList s = list({
        "Margaret", "Joan", "Dorothy", "Doreen", "Irene", "Edna", "Mary", "Elsie", "Jean", "Barbara", "Sheila",
        "Audrey", "Betty", "Marjorie", "Hilda", "Winifred", "Kathleen", "Patricia", "Brenda", "Maureen", "Pauline",
        "Valerie", "Evelyn", "Gladys", "Annie", "Elizabeth", "Ruth", "Esther", "Miriam",
    });
    return s;
}

const QStringList& mensNames()
{
    static const QStringList s = list({
        "Harold", "Arthur", "Ernest", "Frank", "Albert", "Kenneth", "Ronald", "Dennis", "Norman", "Walter",
        "Herbert", "Leonard", "Stanley", "Derek", "Brian", "Geoffrey", "Raymond", "Gordon", "Jack", "William",
        "John", "James", "George", "Thomas", "Alan", "Keith", "Terence", "Samuel", "David", "Louis",
    });
    return s;
}

const QStringList& customerFirstNames()
{
    static const QStringList s = list({
        "Susan", "Karen", "Julie", "Linda", "Christine", "Janet", "Gillian", "Amanda", "Tracey", "Sarah", "Helen",
        "Deborah", "Joanne", "Michelle", "Nicola", "David", "Stephen", "Paul", "Mark", "Andrew", "Peter", "Michael",
        "Richard", "Ian", "Gary", "Philip", "Neil", "Martin", "Christopher", "Graham",
    });
    return s;
}

// Each verse is a single string, even the two-line ones. The catalogue's verse rows differ: they
// store a two-line verse as two rows that share one code.
const QStringList& verses()
{
    static const QStringList s = list({
        "FOREVER IN OUR HEARTS", "AT REST", "PEACE PERFECT PEACE", "GONE BUT NOT FORGOTTEN", "SADLY MISSED",
        "ALWAYS LOVED, NEVER FORGOTTEN, FOREVER MISSED", "THE LORD IS MY SHEPHERD", "REUNITED",
        "THOSE WE LOVE DON'T GO AWAY, THEY WALK BESIDE US EVERY DAY", "SLEEP PEACEFULLY",
        "IN GOD'S CARE", "WHAT WE KEEP IN MEMORY IS OURS UNCHANGED FOR EVER", "LOVED AND REMEMBERED",
        "TOGETHER AGAIN", "UNTIL WE MEET AGAIN",
    });
    return s;
}

// Four phrases, in the same order as relationsOfWomen: devoted, loving, dear, then son or
// daughter. The same index gives the matching phrase in either list.
const QStringList& relationsOfMen()
{
    static const QStringList s = list({"A DEVOTED HUSBAND, DAD AND GRANDAD", "A LOVING HUSBAND AND FATHER",
                                       "A DEAR DAD AND GRANDAD", "A MUCH LOVED SON AND BROTHER"});
    return s;
}

const QStringList& relationsOfWomen()
{
    static const QStringList s = list({"A DEVOTED WIFE, MUM AND NANA", "A LOVING WIFE AND MOTHER",
                                       "A DEAR MUM AND GRANDMA", "A MUCH LOVED DAUGHTER AND SISTER"});
    return s;
}

// Free-text notes, each kept whole as one string with its own punctuation.
const QStringList& orderNotes()
{
    static const QStringList s = list({
        "Customer to confirm wording by phone", "Proof sent by post", "Proof approved",
        "Wait for cemetery permit before fixing", "Ring before fixing - family wish to attend",
        "Match lettering to existing stone", "Existing kerb set to be left in place",
        "Grave settling - fix after twelve months", "Photo supplied by email", "Collect deposit at proof visit",
    });
    return s;
}

const QStringList& revisionReasons()
{
    static const QStringList s = list({"SPELLING OF MIDDLE NAME CORRECTED", "DATE OF DEATH CORRECTED",
                                       "VERSE CHANGED AT FAMILY REQUEST", "AGE CORRECTED", "NICKNAME ADDED"});
    return s;
}

// Names are given as an initial and a surname, in the same form the other lists use for display.
const QStringList& rabbis()
{
    static const QStringList s = list({"D. Cohen", "M. Levine", "S. Goldman", "A. Katz"});
    return s;
}

}  // namespace tools::demo
