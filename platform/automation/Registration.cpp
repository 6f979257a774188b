/*
 * Writes and removes two registration files below the user's data directory. Both writers go
 * through WriteWholeFile(), which makes the directories first and then replaces the file in one
 * step. The interface XML is read from the program's resources and passes InterfaceElement() as a
 * check before it is written whole. Nothing is cached, so each call works out its paths anew.
 */
#include "platform/automation/Registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <sys/stat.h>

#include "platform/automation/ActivationFile.h"
#include "platform/automation/AutomationNames.h"

namespace platform::automation {
namespace {

// Creates every missing directory of path with mode 0700; existing ones
// keep their mode.
bool MakeUserDirectories(const QString& path)
{
    // cleanPath() drops doubled and trailing slashes, so each remaining slash after the first ends
    // one directory name.
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // For /home/u/.local this tries /home, /home/u and, when end equals the size, the whole path.
    // Starting at 1 skips the root slash.
    for (qsizetype end = 1; end <= native.size(); ++end) {
        if (end < native.size() && native[end] != '/')
            continue;
        if (::mkdir(native.left(end).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    // EEXIST is also what mkdir() reports for a plain file in the way, so the result is checked to
    // be a directory.
    return QFileInfo(path).isDir();
}

bool WriteWholeFile(const QString& path, const QByteArray& contents)
{
    if (!MakeUserDirectories(QFileInfo(path).absolutePath()))
        return false;
    // Written beside the old file and renamed over it, so a failed write
    // leaves the old registration whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write returns -1 and a short one a smaller count; either way the old file stays.
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool RemoveFile(const QString& path)
{
    QFile file(path);
    // A file that is already absent counts as removed, so removing twice succeeds.
    return !file.exists() || file.remove();
}

}  // namespace

QString UserDataDirectory()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString ActivationFilePath()
{
    return UserDataDirectory() + QStringLiteral("/dbus-1/services/") + QLatin1String(kProgId) +
           QStringLiteral(".service");
}

QString InterfaceFilePath()
{
    return UserDataDirectory() + QStringLiteral("/dbus-1/interfaces/") + QLatin1String(kDispatchInterface) +
           QStringLiteral(".xml");
}

bool WriteActivationFile(const QByteArray& programPath)
{
    // The path is passed on as bytes and not decoded to a QString, which could alter a file name
    // that is not valid text.
    const std::string text = ActivationFileText(kProgId, programPath.toStdString());
    return WriteWholeFile(ActivationFilePath(), QByteArray::fromStdString(text));
}

bool RemoveActivationFile() { return RemoveFile(ActivationFilePath()); }

QByteArray TypeLibraryXml()
{
    // The resources hold it under the name it is installed with.
    QFile resource(QStringLiteral(":/res/") + QLatin1String(kDispatchInterface) + QStringLiteral(".xml"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

QString InterfaceElement(const QByteArray& xml, const QString& name)
{
    const QString text = QString::fromUtf8(xml);
    // Reading the decoded text makes characterOffset() an index into that same text. Offsets into
    // the bytes would drift: an é takes two bytes but one character.
    QXmlStreamReader reader(text);
    qint64 tokenStart = 0;  // where the token being read begins
    qint64 elementStart = -1;
    QString found;
    while (!reader.atEnd()) {
        tokenStart = reader.characterOffset();
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("interface") &&
            reader.attributes().value(QLatin1String("name")) == name && elementStart < 0) {
            // The reader may have taken the '<' with the token before.
            elementStart = text.lastIndexOf(QLatin1Char('<'), tokenStart);
        } else if (reader.isEndElement() && reader.name() == QLatin1String("interface") && elementStart >= 0 &&
                   found.isEmpty()) {
            // The offset now lies just behind the closing tag, so the difference is the element's
            // length. Once found is set, later interfaces leave it alone.
            found = text.mid(elementStart, reader.characterOffset() - elementStart);
        }
    }
    // The loop reads on to the end after a match, so malformed XML behind the element also gives
    // an empty result.
    return reader.hasError() ? QString() : found;
}

bool WriteInterfaceFile()
{
    const QByteArray xml = TypeLibraryXml();
    // A missing resource yields empty XML, which fails here too, and an installed file is left as
    // it was.
    if (InterfaceElement(xml, QLatin1String(kDispatchInterface)).isEmpty())
        return false;
    return WriteWholeFile(InterfaceFilePath(), xml);
}

bool RemoveInterfaceFile() { return RemoveFile(InterfaceFilePath()); }

}  // namespace platform::automation
