// The automation server's registration in the user's data directory: the
// activation file that lets the bus start the program for its well-known
// name (the class registration) and the interface's introspection XML (the
// type library). Writing creates missing directories for the user alone;
// removing touches these two files and nothing else.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::automation {

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute, read
// afresh on every call.
QString UserDataDirectory();
// <data>/dbus-1/services/Tavrix_Video_Player.Application.service
QString ActivationFilePath();
// <data>/dbus-1/interfaces/Tavrix_Video_Player.ITavrix_Video_Player.xml
QString InterfaceFilePath();

// Writes the activation file for the program at programPath (native bytes).
bool WriteActivationFile(const QByteArray& programPath);
bool RemoveActivationFile();

// The resources' introspection XML, or empty when it is missing.
QByteArray TypeLibraryXml();
// The <interface> element named name, as written in xml; empty when xml is
// not well formed or declares no such interface.
QString InterfaceElement(const QByteArray& xml, const QString& name);

// Writes the dispatch interface's introspection XML from the resources
// (after checking that it declares the interface) to the interfaces
// directory, or removes it from there.
bool WriteInterfaceFile();
bool RemoveInterfaceFile();

}  // namespace platform::automation
