#pragma once
// File permissions as a user sees them, in tests that may run as root (CI does): root
// reads and writes whatever the mode bits say, so while an AsOtherUser lives the process
// acts as "nobody" (uid and gid 65534) when it runs as root, and as itself otherwise.
// Files the test makes must be reachable for that user: `openUp()` the test's folder.
//
//   { AsOtherUser user; QVERIFY(user.ok()); ...read the read-only file... }

#include <QFile>
#include <QString>
#include <unistd.h>

class AsOtherUser {
public:
    AsOtherUser()
    {
        if (::geteuid() != 0)
            return;
        m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        m_ok = m_switched;
    }
    ~AsOtherUser()
    {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

    bool ok() const { return m_ok; }

    // Lets any user into `folder` (the test's temporary folder is for its owner only).
    static bool openUp(const QString& folder)
    {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_switched = false;
    bool m_ok = true;
};
