; The Windows installer: a per-user install under LocalAppData\Programs, no administrator rights, with a
; Start-menu shortcut and an entry in the user's installed-programs list. The build gives the files:
;   makensis -DIDENTIDAD=<identidad.nsh> -DEJECUTABLE=<brevantix.exe> -DCARGADOR=<WebView2Loader.dll>
;            -DSALIDA=<setup.exe> brevantix.nsi
; Its command line, besides NSIS's own /S (silent) and /D=<folder>:
;   /P          passive: the progress is shown and nothing is asked
;   /UPDATE     an update of the installed copy: waits until the program that started it has let go of its files
;   /R=<args>   start the program when done, with this command-line tail; "%", space, tab, quote and "/" are
;               written %XX (two hex digits) so that NSIS's own parser, which looks for /S and /D= in every
;               word, sees one word that is none of them.

Unicode true
Target amd64-unicode
!include "${IDENTIDAD}"
!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ID}"
!define DESINSTALADOR "desinstalar.exe"
; WebView2 Runtime's client id, under which its installers record their version ("pv").
!define CLIENTE_WEBVIEW2 "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define DESCARGA_WEBVIEW2 "https://developer.microsoft.com/microsoft-edge/webview2/"

Name "${PRODUCTO}"
OutFile "${SALIDA}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCTO}"
InstallDirRegKey HKCU "${CLAVE_DESINSTALAR}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "${PRODUCTO} ${VERSION}"

VIProductVersion "${VERSION_PE}"
VIFileVersion "${VERSION_PE}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCTO}"
VIAddVersionKey /LANG=0 "CompanyName" "${EMPRESA}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalador de ${PRODUCTO}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${DERECHOS}"

Var pasivo
Var actualizacion
Var arrancar      ; 1 when /R= was given
Var argumentos    ; its decoded command-line tail

!define MUI_ICON "${ICONO}"
!define MUI_UNICON "${ICONO}"
!define MUI_ABORTWARNING
!define MUI_PAGE_CUSTOMFUNCTION_PRE SaltarSiPasivo
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAMA}.exe"
!define MUI_PAGE_CUSTOMFUNCTION_PRE SaltarSiPasivo
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Function SaltarSiPasivo
  ${If} $pasivo == 1
    Abort
  ${EndIf}
FunctionEnd

; Pops the %XX-encoded text on the stack and pushes it decoded.
Function Decodificar
  Exch $0      ; encoded
  Push $1      ; decoded
  Push $2      ; position
  Push $3      ; character
  StrCpy $1 ""
  StrCpy $2 0
  ${Do}
    StrCpy $3 $0 1 $2
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    ${If} $3 == "%"
      IntOp $2 $2 + 1
      StrCpy $3 $0 2 $2
      IntOp $3 0x$3 + 0
      IntFmt $3 "%c" $3
      IntOp $2 $2 + 1
    ${EndIf}
    StrCpy $1 "$1$3"
    IntOp $2 $2 + 1
  ${Loop}
  StrCpy $0 $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  ${GetParameters} $0
  StrCpy $pasivo 0
  ClearErrors
  ${GetOptions} $0 "/P" $1
  ${IfNot} ${Errors}
    StrCpy $pasivo 1
  ${EndIf}
  StrCpy $actualizacion 0
  ClearErrors
  ${GetOptions} $0 "/UPDATE" $1
  ${IfNot} ${Errors}
    StrCpy $actualizacion 1
  ${EndIf}
  StrCpy $arrancar 0
  ClearErrors
  ${GetOptions} $0 "/R=" $1
  ${IfNot} ${Errors}
    StrCpy $arrancar 1
    Push $1
    Call Decodificar
    Pop $argumentos
  ${EndIf}

  ; The program cannot open without the WebView2 Runtime, but installing it first or afterwards both work:
  ; only an interactive install asks; a silent or passive one (an update, where it ran before) goes on.
  Call HayWebView2
  Pop $0
  ${If} $0 == 0
  ${AndIf} $pasivo == 0
    MessageBox MB_YESNO|MB_ICONEXCLAMATION "${PRODUCTO} necesita Microsoft Edge WebView2 Runtime, que no está instalado en este equipo. Puedes descargarlo gratis en:$\r$\n$\r$\n${DESCARGA_WEBVIEW2}$\r$\n$\r$\n¿Instalar ${PRODUCTO} de todos modos? (No se abrirá hasta que instales WebView2 Runtime.)$\r$\n$\r$\nSi eliges No, se abrirá la página de descarga." /SD IDYES IDYES seguir
    ExecShell "open" "${DESCARGA_WEBVIEW2}"
    Abort
    seguir:
  ${EndIf}
FunctionEnd

; Pushes 1 when a WebView2 Runtime is installed for the machine or for this user, else 0.
Function HayWebView2
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${CLIENTE_WEBVIEW2}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${CLIENTE_WEBVIEW2}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    Push 0
  ${Else}
    Push 1
  ${EndIf}
FunctionEnd

; The program that started an update ends at once, but its image may stay locked for a moment: up to
; ten seconds for the executable to open for writing.
Function EsperarAlPrograma
  IfFileExists "$INSTDIR\${PROGRAMA}.exe" 0 listo
  StrCpy $1 0
  ${Do}
    ClearErrors
    FileOpen $0 "$INSTDIR\${PROGRAMA}.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= 100
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
  listo:
FunctionEnd

Section "${PRODUCTO}"
  SetShellVarContext current
  ${If} $actualizacion == 1
    Call EsperarAlPrograma
  ${EndIf}
  SetOutPath "$INSTDIR"
  SetOverwrite on
  File "/oname=${PROGRAMA}.exe" "${EJECUTABLE}"
  File "/oname=WebView2Loader.dll" "${CARGADOR}"
  WriteUninstaller "$INSTDIR\${DESINSTALADOR}"
  CreateShortcut "$SMPROGRAMS\${PRODUCTO}.lnk" "$INSTDIR\${PROGRAMA}.exe" "" "$INSTDIR\${PROGRAMA}.exe" 0 \
                 SW_SHOWNORMAL "" "${DESCRIPCION}"

  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayName" "${PRODUCTO}"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "VersionMajor" ${VERSION_MAYOR}
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "VersionMinor" ${VERSION_MENOR}
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "Publisher" "${EMPRESA}"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "Comments" "${DESCRIPCION}"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\${PROGRAMA}.exe,0"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\${DESINSTALADOR}"'
  WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\${DESINSTALADOR}" /S'
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoRepair" 1
  ; In KiB, as the installed-programs list shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "EstimatedSize" $0
SectionEnd

Function .onInstSuccess
  ${If} $arrancar == 1
    Exec '"$INSTDIR\${PROGRAMA}.exe" $argumentos'
  ${EndIf}
FunctionEnd

; The user's data (settings, log, web view data under the application id) is not the program's files: it stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCTO}.lnk"
  Delete "$INSTDIR\${PROGRAMA}.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\${DESINSTALADOR}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${CLAVE_DESINSTALAR}"
SectionEnd
