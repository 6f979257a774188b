// The automation server's names on the session bus, written once: the
// well-known name (the ProgID), the class object's path and interface, the
// one object's interface, and the dispatch interface, whose introspection
// XML stands for the type library.
#pragma once

namespace platform::automation {

// The ProgID, taken as the well-known bus name while the class object is offered.
inline constexpr char kProgId[] = "Tavrix_Video_Player.Application";
// The class object: CreateObject() answers the path of a new object.
inline constexpr char kFactoryPath[] = "/Tavrix_Video_Player/Application";
inline constexpr char kFactoryInterface[] = "Tavrix_Video_Player.Factory";
inline constexpr char kCreateObject[] = "CreateObject";
// The answer to CreateObject() once the class object has made its one object.
inline constexpr char kSingleUseError[] = "Tavrix_Video_Player.Error.SingleUse";
// The object lives below the class object's path and answers Release()
// from the client that created it.
inline constexpr char kObjectInterface[] = "Tavrix_Video_Player.Object";
inline constexpr char kRelease[] = "Release";
// The object's dispatch interface: it has no members. Its introspection XML
// is named after it, in the resources and when installed.
inline constexpr char kDispatchInterface[] = "Tavrix_Video_Player.ITavrix_Video_Player";

}  // namespace platform::automation
