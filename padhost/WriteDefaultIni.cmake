# cmake -DOUT=path -P WriteDefaultIni.cmake: the installer's padsetup.ini.
if(EXISTS "${OUT}")
  return()
endif()
set(text "[Graphics_Tablet]\nExpressKeyCount=8\n")
foreach(i RANGE 7)
  string(APPEND text "K${i}MainKey=0\nK${i}Ctrl=0\nK${i}Alt=0\nK${i}Shift=0\nK${i}Name=\nK${i}Exist=1\n")
endforeach()
string(APPEND text "ForbidWINUSB=0\nPenMonitor=0\nSoftKeyNum=0\nExpressKeyColumn=1\nDisableSoftKey=0\nSimlateMouse=0\n"
  "LeftHand=0\nPressureSensitive=0\nScreenSel=0\nWorkAreaRatio_Left=0\nWorkAreaRatio_Right=100\n"
  "WorkAreaRatio_Top=0\nWorkAreaRatio_Bottom=100\nP0PenButton=0\nP1PenButton=0\n")
foreach(i RANGE 1)
  string(APPEND text "P${i}MainKey=0\nP${i}Ctrl=0\nP${i}Alt=0\nP${i}Shift=0\nP${i}Name=\nP${i}Exist=1\n")
endforeach()
string(APPEND text "website=\nwebvisitallow=0\n")
file(WRITE "${OUT}" "${text}")
