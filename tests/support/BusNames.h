// The automation server's names on the session bus, as a client knows them:
// written out here for every test that talks to the server, apart from the
// program's own list.
#pragma once

#include <QString>

namespace testsupport {

inline const QString kProgId = QStringLiteral("Tavrix_Video_Player.Application");
inline const QString kFactoryPath = QStringLiteral("/Tavrix_Video_Player/Application");
inline const QString kFactoryInterface = QStringLiteral("Tavrix_Video_Player.Factory");
inline const QString kObjectInterface = QStringLiteral("Tavrix_Video_Player.Object");
inline const QString kDispatchInterface = QStringLiteral("Tavrix_Video_Player.ITavrix_Video_Player");

}  // namespace testsupport
