; SPDX-License-Identifier: MIT
; SPDX-FileCopyrightText: 2026 The classbook developers
; The Windows installer of classbook: the programs (classbook, blankdata and the companion
; classbook-tree), the catalogues of their messages (locale\LL\LC_MESSAGES beside them, where
; they look), their guide and licences in Program Files
; (the licence shown on its first page), a data
; folder of the user's choosing, and Start-menu entries that open classbook, and a command
; prompt for blankdata and classbook-tree, in a console in that folder. Made by packaging/windows/package.sh:
;   makensis -DVERSION=1.0.0 -DSTAGE=<staged files> -DOUTFILE=<setup.exe> classbook.nsi

Target amd64-unicode
!include "MUI2.nsh"

Name "classbook ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\classbook"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\classbook"
!define MENU_FOLDER "$SMPROGRAMS\Классный журнал"

; What the «Классный журнал» entry runs after classbook, in the same cmd: a run-time stop
; (exit codes 1 to 254: 2, 3, 4, 5, 101, ...) keeps the window open with a line to read
; below the program's own two; 0 after «(В)ыход» and 255 after Ctrl-C close it at once.
; tests/windows/installer_check.sh runs this line too.
!define AFTER_CLASSBOOK '& if errorlevel 1 if not errorlevel 255 (echo. & echo Журнал остановлен из-за ошибки, она описана выше. Нажмите любую клавишу, чтобы закрыть окно. & pause >nul)'

; The folder the register's data tree lives in (the programs' current directory).
Var DataDir

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_TEXT_TOP "classbook распространяется по лицензии MIT. Лицензии встроенных библиотек — в файле NOTICES.txt в папке программы."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "Папка с данными журнала"
!define MUI_PAGE_HEADER_SUBTEXT "Где будут храниться учителя, классы и оценки."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Журнал хранит данные в этой папке: каталог «Учителя» и каталоги классов. Можно выбрать общую сетевую папку школы, чтобы учителя за разными компьютерами вели один журнал. Существующие данные в папке сохраняются."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Папка с данными"
!define MUI_DIRECTORYPAGE_VARIABLE $DataDir
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
  SetShellVarContext all
  StrCpy $DataDir "$DOCUMENTS\classbook"
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "classbook"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\classbook.exe"
  File "${STAGE}\blankdata.exe"
  File "${STAGE}\classbook-tree.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\NOTICES.txt"
  File /r "${STAGE}\locale"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$DataDir"
  ; A shortcut starts in the current output folder: the data folder.
  SetOutPath "$DataDir"
  CreateDirectory "${MENU_FOLDER}"
  ; Through cmd, so that after a run-time stop its lines stay readable until a key is pressed.
  CreateShortCut "${MENU_FOLDER}\Классный журнал.lnk" "$SYSDIR\cmd.exe" \
    '/c ""$INSTDIR\classbook.exe" ${AFTER_CLASSBOOK}"' "$INSTDIR\classbook.exe" 0 SW_SHOWNORMAL "" \
    "Электронный классный журнал"
  CreateShortCut "${MENU_FOLDER}\Командная строка в папке журнала.lnk" "$SYSDIR\cmd.exe" \
    '/k PATH $INSTDIR;%PATH%' "$SYSDIR\cmd.exe" 0 SW_SHOWNORMAL "" \
    "Командная строка для blankdata и classbook-tree в папке с данными журнала"
  CreateShortCut "${MENU_FOLDER}\Руководство.lnk" "$INSTDIR\README.txt"
  CreateShortCut "${MENU_FOLDER}\Удалить классный журнал.lnk" "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "classbook — классный журнал"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DataFolder" "$DataDir"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The data folder is the school's register: the uninstaller never touches it.
Section "Uninstall"
  Delete "$INSTDIR\classbook.exe"
  Delete "$INSTDIR\blankdata.exe"
  Delete "$INSTDIR\classbook-tree.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /r "$INSTDIR\locale"
  RMDir "$INSTDIR"
  Delete "${MENU_FOLDER}\*.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
