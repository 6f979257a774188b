// The automation server's names on the session bus. Where COM names the
// class, the interface and the type library with fixed GUIDs, the bus uses
// names: the ProgID is the well-known name and, as a path, the class
// object's; the interface's name stands for its id, and the introspection
// file named after the interface for the type library.
#pragma once

namespace automation {

// The ProgID, taken as the well-known bus name while the class object is offered.
inline constexpr char kProgId[] = "Tavrix_Video_Player.Application";
// The class object: CreateObject() answers the path of a new object.
inline constexpr char kFactoryPath[] = "/Tavrix_Video_Player/Application";
inline constexpr char kFactoryInterface[] = "Tavrix_Video_Player.IClassFactory";
inline constexpr char kCreateObject[] = "CreateObject";
// The answer to CreateObject() once the class object has made its one object.
inline constexpr char kSingleUseError[] = "Tavrix_Video_Player.Error.SingleUse";
// Every object lives below the class object's path and answers Release()
// from the client that created it.
inline constexpr char kUnknownInterface[] = "Tavrix_Video_Player.IUnknown";
inline constexpr char kRelease[] = "Release";
// The object's dispatch interface: it has no members. Its introspection XML
// (the type library) is named after it, in the resources and when installed.
inline constexpr char kDispatchInterface[] = "Tavrix_Video_Player.ITavrix_Video_Player";

}  // namespace automation
