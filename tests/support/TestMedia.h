// The media files made for the tests (tests/fixtures/make_media.sh), in the
// folder the build names.
#pragma once

#include <QDir>
#include <QString>

#ifndef TAVRIX_TEST_MEDIA_DIR
#error "TAVRIX_TEST_MEDIA_DIR must name the folder of the generated fixtures"
#endif

namespace testsupport {

inline QString MediaPath(const char* name)
{
    return QDir(QStringLiteral(TAVRIX_TEST_MEDIA_DIR)).filePath(QString::fromUtf8(name));
}

}  // namespace testsupport
