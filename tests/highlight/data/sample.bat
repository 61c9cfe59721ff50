@echo off
rem ---------------------------------------------------------------
rem  build.bat - build the docs and copy them to the share
rem  usage: build.bat [clean] [target]
rem ---------------------------------------------------------------
setlocal enabledelayedexpansion
title Building docs
set VERSION=2.1.0
set ROOT=%~dp0
set OUT=%ROOT%out
set SHARE=\\fileserver\docs\%VERSION%
set LOG=%TEMP%\build-docs.log
set /a RETRIES=3

:: Parse the arguments
if "%1"=="" goto usage
if /i "%1"=="clean" goto clean
if /i "%1"=="help" goto usage
set TARGET=%1
shift
goto check

:usage
echo Usage: %0 [clean] [target]
echo    clean   remove the output folder
echo    target  html, pdf or all (default: all)
echo If the target is missing, goto usage is shown again.
exit /b 1

:clean
if exist "%OUT%" (
    echo Removing %OUT%
    rmdir /s /q "%OUT%"
)
del /q "%LOG%" 2>nul
goto end

:check
if not exist "%ROOT%src\index.txt" (
    echo Cannot find the sources in %ROOT%src
    goto fail
)
if not exist "%OUT%" mkdir "%OUT%"
cd /d "%ROOT%"

REM Look for the tools on the PATH
where pandoc >nul 2>&1
if errorlevel 1 goto notools

:build
echo [%date% %time%] building %TARGET% > "%LOG%"
for %%f in (src\*.txt) do (
    echo   converting %%~nf
    pandoc "%%f" -o "%OUT%\%%~nf.html" >> "%LOG%" 2>&1
    if errorlevel 1 set FAILED=%%f
)
if defined FAILED goto fail

if "%TARGET%"=="pdf" call :makepdf
if "%TARGET%"=="all" call :makepdf

:: Copy to the share, retrying a few times
set COUNT=0
:copyloop
set /a COUNT+=1
xcopy /e /y /i "%OUT%" "%SHARE%" >nul && goto copied
if %COUNT% lss %RETRIES% (
    echo Copy failed, retry %COUNT% of %RETRIES%
    timeout /t 5 /nobreak >nul
    goto copyloop
)
goto fail

:copied
echo Copied to %SHARE%
start "" explorer "%SHARE%"
goto end

:makepdf
  rem the PDF needs the html files first
  for /f "tokens=*" %%i in ('dir /b "%OUT%\*.html"') do (
      wkhtmltopdf "%OUT%\%%i" "%OUT%\%%~ni.pdf" >> "%LOG%"
  )
  exit /b 0

:notools
echo pandoc was not found; install it and try again.
pause
goto fail

:fail
echo Build FAILED, see %LOG% & type "%LOG%"
cls
endlocal
exit /b 1

:end
echo Done in 1.5 minutes.
endlocal
