Attribute VB_Name = "modPayroll"
' Payroll helpers: overtime, holiday checks and the monthly report.
' Written for the accounts office, kept deliberately simple.
Option Explicit

Private Const OVERTIME_RATE As Double = 1.5
Private Const MAX_HOURS = 60
Private Const FIRST_DAY = #1/1/2024#
Private Const REPORT_TITLE = "Monthly ""payroll"" report"

Public Type Employee
    Id As Long
    Name As String
    HourlyRate As Currency
    Hours As Single
End Type

Private mEmployees() As Employee
Private mCount As Integer

REM Loads the employees from a plain text file, one per line:
Rem   id;name;rate;hours
Public Sub LoadEmployees(ByVal path As String)
    Dim fileNo As Integer, textLine As String
    Dim parts As Variant
    fileNo = FreeFile
    Open path For Input As #fileNo
    mCount = 0
    Do While Not EOF(fileNo)
        Line Input #fileNo, textLine
        If Len(Trim$(textLine)) > 0 And Left$(textLine, 1) <> ";" Then
            parts = Split(textLine, ";")
            ReDim Preserve mEmployees(mCount)
            With mEmployees(mCount)
                .Id = CLng(parts(0))
                .Name = parts(1)
                .HourlyRate = CCur(parts(2))
                .Hours = CSng(parts(3))
            End With
            mCount = mCount + 1
        End If
    Loop
    Close #fileNo
End Sub

Public Function GrossPay(emp As Employee) As Currency
    Dim regular As Single, extra As Single
    If emp.Hours <= 40 Then
        regular = emp.Hours
        extra = 0
    Else
        regular = 40
        extra = emp.Hours - 40
    End If
    GrossPay = regular * emp.HourlyRate + extra * emp.HourlyRate * OVERTIME_RATE
End Function

Public Function IsHoliday(ByVal d As Date) As Boolean
    Select Case Format(d, "mm/dd")
        Case "01/01", "12/25", "12/26"
            IsHoliday = True
        Case Else
            IsHoliday = (Weekday(d) = vbSunday)
    End Select
End Function

Public Sub PrintReport()
    Dim i As Integer, total As Currency
    Debug.Print REPORT_TITLE; Tab(40); Format(Now, "yyyy-mm-dd")
    For i = 0 To mCount - 1
        If mEmployees(i).Hours > MAX_HOURS Then
            MsgBox "Check hours of " & mEmployees(i).Name & "!", vbExclamation
        End If
        total = total + GrossPay(mEmployees(i))
        Debug.Print mEmployees(i).Id, mEmployees(i).Name, GrossPay(mEmployees(i))
    Next i
    Debug.Print "Total:"; total, "Since:"; DateDiff("d", FIRST_DAY, Date); " days"
    If total >= 1.0E6 Then Debug.Print """Big""" & " month"  ' quoted on purpose
    remark_count = remark_count + 1 ' remark is not a comment keyword
End Sub
