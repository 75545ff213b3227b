; The lab's installer for Windows: per machine, into Program Files, with an
; entry in the Start menu and an uninstaller that "Apps & features" lists.
; makensis gets OHM_VERSION, OHM_MENU_NAME, OHM_EXE, OHM_LICENSE, OHM_ICON and
; OHM_OUT from the build (packaging/windows/CMakeLists.txt).

; A 64-bit installer for the 64-bit program: it also runs where only 64-bit
; programs run (Wine without its 32-bit half).
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin
!include "MUI2.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ohmlab"

Name "${OHM_MENU_NAME}"
OutFile "${OHM_OUT}"
InstallDir "$PROGRAMFILES64\Ohmlab"
BrandingText "Ohmlab ${OHM_VERSION}"
VIProductVersion "${OHM_VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${OHM_MENU_NAME}"
VIAddVersionKey /LANG=1049 "FileDescription" "${OHM_MENU_NAME}: установка"
VIAddVersionKey /LANG=1049 "FileVersion" "${OHM_VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${OHM_VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${OHM_ICON}"
!define MUI_UNICON "${OHM_ICON}"
!insertmacro MUI_PAGE_LICENSE "${OHM_LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=ohmlab.exe" "${OHM_EXE}"
  File "/oname=COPYING.txt" "${OHM_LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${OHM_MENU_NAME}.lnk" "$INSTDIR\ohmlab.exe" "" "$INSTDIR\ohmlab.exe" 0

  WriteRegStr HKLM "${KEY}" "DisplayName" "${OHM_MENU_NAME}"
  WriteRegStr HKLM "${KEY}" "DisplayIcon" "$INSTDIR\ohmlab.exe,0"
  WriteRegStr HKLM "${KEY}" "DisplayVersion" "${OHM_VERSION}"
  WriteRegStr HKLM "${KEY}" "Publisher" "Ohmlab"
  WriteRegStr HKLM "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${OHM_MENU_NAME}.lnk"
  Delete "$INSTDIR\ohmlab.exe"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${KEY}"
SectionEnd
