#pragma once
// Everything the Windows stand-in offers, for code written against it.

#include <platform/win32/Clock.h>
#include <platform/win32/Com.h>
#include <platform/win32/Cursor.h>
#include <platform/win32/Environment.h>
#include <platform/win32/FileApi.h>
#include <platform/win32/Keyboard.h>
#include <platform/win32/MessageBox.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Module.h>
#include <platform/win32/Shell.h>
#include <platform/win32/SystemMetrics.h>
#include <platform/win32/VersionInfo.h>
#include <platform/win32/WinTypes.h>
#include <platform/win32/Windows.h>
