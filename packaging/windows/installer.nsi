; The Windows installer of the cell toolset, made by scripts/package-windows.sh with
; Debian's makensis. Installs for all users: the programs, celltool, the demo character and
; the icons into Program Files, a Start-menu folder, the .mxb file type and an uninstaller
; listed under the installed programs.
;
; Defines given by the packaging script:
;   VERSION   the project's version, 1.0.0
;   ARCH      x86_64 or i686
;   STAGE     folder with the .exe files, README.txt and demo\
;   ICONS     folder with the .ico files made from packaging/icons
;   PROGRAMS  .nsh file with the CELL_PROGRAMS macro (made from the desktop entries)
;   OUTFILE   the installer to write

!ifndef VERSION | ARCH | STAGE | ICONS | PROGRAMS | OUTFILE
  !error "installer.nsi: VERSION, ARCH, STAGE, ICONS, PROGRAMS and OUTFILE must be defined"
!endif

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh
!include "${PROGRAMS}"

!define PRODUCT "Cell Toolset"
!define PUBLISHER "The Cell Toolset developers"
!define HOMEPAGE "https://celltoolset.github.io/"
!define MENU_FOLDER "Cell Toolset"
!define PROGID "CellToolset.CellData"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\celltoolset"
!define CELL_DATA_ICON "application-x-celltoolset-cell-data.ico"

!if "${ARCH}" == "x86_64"
  !define DISPLAY_NAME "${PRODUCT}"
  InstallDir "$PROGRAMFILES64\${PRODUCT}"
!else if "${ARCH}" == "i686"
  !define DISPLAY_NAME "${PRODUCT} (32-bit)"
  InstallDir "$PROGRAMFILES32\${PRODUCT}"
!else
  !error "installer.nsi: ARCH must be x86_64 or i686, not ${ARCH}"
!endif

Name "${DISPLAY_NAME} ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${DISPLAY_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICONS}\io.github.celltoolset.CellEditor.ico"
!define MUI_UNICON "${ICONS}\io.github.celltoolset.CellEditor.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString TYPE_NAME ${LANG_ENGLISH} "Cell data"
LangString TYPE_NAME ${LANG_JAPANESE} "セルデータ"
LangString OPEN_IN_RECTEDITOR ${LANG_ENGLISH} "Open in RectEditor"
LangString OPEN_IN_RECTEDITOR ${LANG_JAPANESE} "矩形エディタで開く"
LangString NEEDS_64_BIT ${LANG_ENGLISH} "This is the 64-bit Cell Toolset; this Windows is 32-bit. Use the 32-bit (win32) installer."
LangString NEEDS_64_BIT ${LANG_JAPANESE} "これは64ビット版です。32ビットのWindowsには32ビット版 (win32) をお使いください。"

; Tells Explorer that file types changed, so the .mxb icon and command show at once.
!macro NOTIFY_ASSOCIATIONS
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro SELECT_VIEW
  SetShellVarContext all
  !if "${ARCH}" == "x86_64"
    SetRegView 64
  !endif
!macroend

Function .onInit
  !if "${ARCH}" == "x86_64"
    ${IfNot} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "$(NEEDS_64_BIT)" /SD IDOK
      Abort
    ${EndIf}
  !endif
  !insertmacro SELECT_VIEW
FunctionEnd

Function un.onInit
  !insertmacro SELECT_VIEW
FunctionEnd

; One program of CELL_PROGRAMS: its file, and its Start-menu entry with its icon.
!macro INSTALL_PROGRAM EXE LABEL COMMENT ICON
  SetOutPath "$INSTDIR"
  File "${STAGE}\${EXE}.exe"
  CreateShortCut "$SMPROGRAMS\${MENU_FOLDER}\${LABEL}.lnk" "$INSTDIR\${EXE}.exe" "" \
    "$INSTDIR\icons\${ICON}.ico" 0 SW_SHOWNORMAL "" "${COMMENT}"
!macroend

!macro UNINSTALL_PROGRAM EXE LABEL COMMENT ICON
  Delete "$INSTDIR\${EXE}.exe"
  Delete "$INSTDIR\icons\${ICON}.ico"
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${LABEL}.lnk"
!macroend

Section "Cell Toolset"
  SetOutPath "$INSTDIR\icons"
  File "${ICONS}\*.ico"
  SetOutPath "$INSTDIR\demo"
  File "${STAGE}\demo\*"
  SetOutPath "$INSTDIR"
  File "${STAGE}\celltool.exe"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${MENU_FOLDER}"
  !insertmacro CELL_PROGRAMS INSTALL_PROGRAM
  CreateShortCut "$SMPROGRAMS\${MENU_FOLDER}\README.lnk" "$INSTDIR\README.txt"

  ; The .mxb file type: opened by CellEditor, and by RectEditor from the context menu.
  WriteRegStr HKLM "Software\Classes\.mxb" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\.mxb\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "$(TYPE_NAME)"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\icons\${CELL_DATA_ICON}"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell" "" "open"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\CellEditor.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\RectEditor" "" "$(OPEN_IN_RECTEDITOR)"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\RectEditor\command" "" '"$INSTDIR\RectEditor.exe" "%1"'
  !insertmacro NOTIFY_ASSOCIATIONS

  ; The entry under the installed programs (Settings > Apps, Programs and Features).
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\icons\io.github.celltoolset.CellEditor.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there by name, so that files of the user's own in these
; folders stay (and with them the folder).
Section "Uninstall"
  !insertmacro CELL_PROGRAMS UNINSTALL_PROGRAM
  Delete "$SMPROGRAMS\${MENU_FOLDER}\README.lnk"
  RMDir "$SMPROGRAMS\${MENU_FOLDER}"

  Delete "$INSTDIR\celltool.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\icons\${CELL_DATA_ICON}"
  RMDir "$INSTDIR\icons"
  Delete "$INSTDIR\demo\README.md"
  Delete "$INSTDIR\demo\demo.mxb"
  Delete "$INSTDIR\demo\demo.dat"
  Delete "$INSTDIR\demo\demo.h"
  Delete "$INSTDIR\demo\image*.bmp"
  RMDir "$INSTDIR\demo"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; .mxb is left to another program that took it over since.
  ReadRegStr $0 HKLM "Software\Classes\.mxb" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "Software\Classes\.mxb" ""
  ${EndIf}
  DeleteRegValue HKLM "Software\Classes\.mxb\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.mxb\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.mxb"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  !insertmacro NOTIFY_ASSOCIATIONS

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
