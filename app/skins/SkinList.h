#pragma once
// Every skin picture: member name, path under res/, size in pixels.
// Read by the skin holders and by the build's picture generator.

// res/tavDlg/
#define TAV_MAIN_SKINS(X)                                                                                              \
    X(Background, "Background.bmp", 92, 646)                                                                           \
    X(BackgroundPPT, "BackgroundPPT.jpg", 50, 685)                                                                     \
    X(Menu, "Menu.bmp", 20, 15)                                                                                        \
    X(Min, "Min.bmp", 20, 15)                                                                                          \
    X(Close, "Close.bmp", 19, 15)                                                                                      \
    X(Record, "Record.bmp", 40, 55)                                                                                    \
    X(RecKeepup, "RecKeepup.bmp", 40, 55)                                                                              \
    X(RecPause, "RecPause.bmp", 40, 55)                                                                                \
    X(RecStop, "RecStop.bmp", 40, 55)                                                                                  \
    X(Zoom, "Zoom.bmp", 40, 55)                                                                                        \
    X(Recover, "Recover.bmp", 40, 55)                                                                                  \
    X(Web, "Web.bmp", 40, 55)                                                                                          \
    X(VideoEdit, "VideoEdit.bmp", 40, 55)                                                                              \
    X(ImageDevice, "ImageDevice.bmp", 40, 55)                                                                          \
    X(UnDo, "UnDo.bmp", 40, 55)                                                                                        \
    X(ReDo, "ReDo.bmp", 40, 55)                                                                                        \
    X(Pre, "Pre.bmp", 40, 55)                                                                                          \
    X(Next, "Next.bmp", 40, 55)                                                                                        \
    X(Pen, "Pen.bmp", 40, 55)                                                                                          \
    X(Erase, "Erase.bmp", 40, 55)                                                                                      \
    X(Graph, "Graph.bmp", 40, 55)                                                                                      \
    X(TeachTool, "TeachTool.bmp", 40, 55)                                                                              \
    X(Material, "Material.bmp", 40, 55)                                                                                \
    X(Inset, "Inset.bmp", 40, 55)                                                                                      \
    X(Text, "Text.bmp", 40, 55)                                                                                        \
    X(BgSet, "BgSet.bmp", 40, 55)                                                                                      \
    X(Move, "Move.bmp", 40, 55)                                                                                        \
    X(Tool, "Tool.bmp", 40, 55)                                                                                        \
    X(WhiteBoard, "WhiteBoard.bmp", 40, 55)                                                                            \
    X(Desk, "Desk.bmp", 40, 55)                                                                                        \
    X(Ppt, "Ppt.bmp", 40, 55)                                                                                          \
    X(Back, "Back.bmp", 40, 55)                                                                                        \
    X(Color, "Color.bmp", 40, 55)                                                                                      \
    X(Mouse, "Mouse.bmp", 40, 55)                                                                                      \
    X(Out, "Out.bmp", 40, 55)                                                                                          \
    X(Show, "Show.bmp", 32, 32)

// res/SecDlg/
#define TAV_SEC_SKINS(X)                                                                                               \
    X(Menu_Setting, "Menu/Setting.bmp", 40, 55)                                                                        \
    X(Menu_Help, "Menu/Help.bmp", 40, 55)                                                                              \
    X(Menu_Feedback, "Menu/Feedback.bmp", 40, 55)                                                                      \
    X(Edit_Cover, "Edit/Cover.bmp", 40, 55)                                                                            \
    X(Edit_Reaudio, "Edit/Reaudio.bmp", 40, 55)                                                                        \
    X(Edit_Delete, "Edit/Delete.bmp", 40, 55)                                                                          \
    X(Edit_Cut, "Edit/Cut.bmp", 40, 55)                                                                                \
    X(Edit_Merge, "Edit/Merge.bmp", 40, 55)                                                                            \
    X(Edit_Water, "Edit/Water.bmp", 40, 55)                                                                            \
    X(Edit_Audiozoom, "Edit/Audiozoom.bmp", 40, 55)                                                                    \
    X(Edit_Scale, "Edit/Scale.bmp", 40, 55)                                                                            \
    X(Edit_Font, "Edit/Font.bmp", 40, 55)                                                                              \
    X(Edit_Noise, "Edit/Noise.bmp", 40, 55)                                                                            \
    X(Edit_Transcode, "Edit/Transcode.bmp", 40, 55)                                                                    \
    X(Teachtool_Ruler, "Teachtool/Ruler.bmp", 40, 55)                                                                  \
    X(Teachtool_Protractor, "Teachtool/Protractor.bmp", 40, 55)                                                        \
    X(Teachtool_30Tricorn, "Teachtool/30Tricorn.bmp", 40, 55)                                                          \
    X(Teachtool_45Tricorn, "Teachtool/45Tricorn.bmp", 40, 55)                                                          \
    X(Teachtool_Compasses, "Teachtool/Compasses.bmp", 40, 55)                                                          \
    X(Tool_CapErea, "Tool/CapErea.bmp", 40, 55)                                                                        \
    X(Tool_CapFull, "Tool/CapFull.bmp", 40, 55)                                                                        \
    X(Tool_Clock, "Tool/Clock.bmp", 40, 55)                                                                            \
    X(Tool_Calc, "Tool/Calc.bmp", 40, 55)                                                                              \
    X(Tool_Spotlight, "Tool/Spotlight.bmp", 40, 55)                                                                    \
    X(Tool_Curtain, "Tool/Curtain.bmp", 40, 55)                                                                        \
    X(Pen_Pencil, "Pen/Pencil.bmp", 40, 55)                                                                            \
    X(Pen_Mask, "Pen/Mask.bmp", 40, 55)                                                                                \
    X(Pen_Dash, "Pen/Dash.bmp", 40, 55)                                                                                \
    X(Pen_Brush, "Pen/Brush.bmp", 40, 55)                                                                              \
    X(Pen_Color, "Pen/Color.bmp", 190, 40)                                                                             \
    X(Graph_Line, "Graph/Line.bmp", 40, 55)                                                                            \
    X(Graph_Dashline, "Graph/Dashline.bmp", 40, 55)                                                                    \
    X(Graph_Circle, "Graph/Circle.bmp", 40, 55)                                                                        \
    X(Graph_Rect, "Graph/Rect.bmp", 40, 55)                                                                            \
    X(Graph_Trigon, "Graph/Trigon.bmp", 40, 55)                                                                        \
    X(Graph_Arrowhead, "Graph/Arrowhead.bmp", 40, 55)                                                                  \
    X(Graph_Cylinder, "Graph/Cylinder.bmp", 40, 55)                                                                    \
    X(Graph_Cublic, "Graph/Cublic.bmp", 40, 55)                                                                        \
    X(Graph_Color, "Graph/Color.bmp", 190, 40)                                                                         \
    X(Eraser_Point, "Eraser/Point.bmp", 40, 55)                                                                        \
    X(Eraser_Area, "Eraser/Area.bmp", 40, 55)                                                                          \
    X(Eraser_Clear, "Eraser/Clear.bmp", 40, 55)                                                                        \
    X(Web_Login, "Web/Login.bmp", 40, 55)                                                                              \
    X(Web_Logout, "Web/Logout.bmp", 40, 55)                                                                            \
    X(Web_Upload, "Web/Upload.bmp", 40, 55)                                                                            \
    X(Web_Myvideo, "Web/Myvideo.bmp", 40, 55)                                                                          \
    X(Move_Move, "Move/Move.bmp", 40, 55)                                                                              \
    X(Move_Roam, "Move/Roam.bmp", 40, 55)                                                                              \
    X(Move_Choose, "Move/Choose.bmp", 40, 55)                                                                          \
    X(Background_001, "Background/001.jpg", 30, 30)                                                                    \
    X(Background_002, "Background/002.jpg", 30, 30)                                                                    \
    X(Background_003, "Background/003.jpg", 30, 30)                                                                    \
    X(Background_004, "Background/004.jpg", 30, 30)                                                                    \
    X(Background_005, "Background/005.jpg", 30, 30)                                                                    \
    X(Background_006, "Background/006.jpg", 30, 30)                                                                    \
    X(Background_007, "Background/007.jpg", 30, 30)                                                                    \
    X(Background_008, "Background/008.jpg", 30, 30)                                                                    \
    X(Background_009, "Background/009.jpg", 30, 30)                                                                    \
    X(Background_010, "Background/010.jpg", 30, 30)                                                                    \
    X(Background_001A, "Background/001A.jpg", 1920, 1080)                                                              \
    X(Background_002A, "Background/002A.jpg", 1920, 1080)                                                              \
    X(Background_003A, "Background/003A.jpg", 1920, 1080)                                                              \
    X(Background_004A, "Background/004A.jpg", 1920, 1080)                                                              \
    X(Background_005A, "Background/005A.jpg", 1920, 1080)                                                              \
    X(Background_006A, "Background/006A.jpg", 1920, 1080)                                                              \
    X(Background_007A, "Background/007A.jpg", 1920, 1080)                                                              \
    X(Background_008A, "Background/008A.jpg", 1920, 1080)                                                              \
    X(Background_009A, "Background/009A.jpg", 1920, 1080)                                                              \
    X(Background_010A, "Background/010A.jpg", 1920, 1080)                                                              \
    X(Background_Color, "Background/Color.bmp", 190, 40)                                                               \
    X(Camera_Camera, "Camera/Camera.bmp", 40, 55)                                                                      \
    X(Camera_Gpy, "Camera/Gpy.bmp", 40, 55)                                                                            \
    X(PPT_Pencil, "PPT/Pencil.bmp", 40, 55)                                                                            \
    X(PPT_Flour, "PPT/Flour.bmp", 40, 55)                                                                              \
    X(PPT_Eraser, "PPT/Eraser.bmp", 40, 55)                                                                            \
    X(PPT_Clear, "PPT/Clear.bmp", 40, 55)                                                                              \
    X(PPT_black, "PPT/black.bmp", 32, 32)                                                                              \
    X(PPT_white, "PPT/white.bmp", 32, 32)                                                                              \
    X(PPT_red, "PPT/red.bmp", 32, 32)                                                                                  \
    X(PPT_blue, "PPT/blue.bmp", 32, 32)                                                                                \
    X(PPT_green, "PPT/green.bmp", 32, 32)                                                                              \
    X(PPT_yellow, "PPT/yellow.bmp", 32, 32)                                                                            \
    X(PPT_purple, "PPT/purple.bmp", 32, 32)                                                                            \
    X(PPT_zong, "PPT/zong.bmp", 32, 32)                                                                                \
    X(PPT_userColor, "PPT/userColor.bmp", 32, 32)

// res/ThiDlg/
#define TAV_THI_SKINS(X)                                                                                               \
    X(bg, "bg.bmp", 440, 300)                                                                                          \
    X(title, "title.bmp", 440, 22)                                                                                     \
    X(close, "close.bmp", 22, 22)                                                                                      \
    X(TitleClose, "TitleClose.bmp", 16, 16)                                                                            \
    X(big_close, "big_close.png", 48, 48)                                                                              \
    X(Help_qrcode, "Help/qrcode.jpg", 120, 120)                                                                        \
    X(Help_qq, "Help/qq.bmp", 100, 30)                                                                                 \
    X(Help_ww, "Help/ww.bmp", 100, 30)                                                                                 \
    X(Record_Bg, "Record/Bg.bmp", 530, 120)                                                                            \
    X(Record_Full, "Record/Full.bmp", 60, 60)                                                                          \
    X(Record_Area, "Record/Area.bmp", 60, 60)                                                                          \
    X(Record_Audio, "Record/Audio.bmp", 30, 30)                                                                        \
    X(Record_AudioDisable, "Record/AudioDisable.bmp", 30, 30)                                                          \
    X(Record_Set, "Record/Set.bmp", 30, 30)                                                                            \
    X(Record_Start, "Record/Start.bmp", 80, 32)                                                                        \
    X(Screenshot_Yes, "Screenshot/Yes.bmp", 30, 30)                                                                    \
    X(Screenshot_No, "Screenshot/No.bmp", 30, 30)                                                                      \
    X(Screenshot_Save, "Screenshot/Save.bmp", 30, 30)                                                                  \
    X(Save_Bg, "Save/Bg.bmp", 396, 150)                                                                                \
    X(Curtain_left, "Curtain/left.bmp", 480, 1080)                                                                     \
    X(Curtain_right, "Curtain/right.bmp", 480, 1080)                                                                   \
    X(Curtain_top, "Curtain/top.bmp", 1920, 300)                                                                       \
    X(Curtain_bottom, "Curtain/bottom.bmp", 1920, 300)                                                                 \
    X(RecordStart_Bg, "RecordStart/Bg.bmp", 200, 200)

// res/tavWeb/, the web client's login window.
#define TAV_WEB_SKINS(X) X(login, "login.bmp", 360, 460)

// res/update/, named directly by the update dialog.
#define TAV_UPDATE_SKINS(X)                                                                                            \
    X(update_bg, "update/01bg.bmp", 400, 250)                                                                          \
    X(update_next, "update/next.bmp", 80, 30)                                                                          \
    X(update_update, "update/update.bmp", 80, 30)

// res/tavEditCtrl/, the editing dialogs' caption and font-style buttons.
#define TAV_EDITCTRL_SKINS(X)                                                                                          \
    X(Edit_Close, "Close.bmp", 20, 16)                                                                                 \
    X(Edit_Min, "Min.bmp", 20, 16)                                                                                     \
    X(Edit_Max, "Max.bmp", 20, 16)                                                                                     \
    X(Edit_Normal, "Normal.bmp", 20, 16)                                                                               \
    X(Edit_Bold, "Bold.bmp", 24, 24)                                                                                   \
    X(Edit_Italics, "Italics.bmp", 24, 24)                                                                             \
    X(Edit_Midline, "Midline.bmp", 24, 24)                                                                             \
    X(Edit_Underline, "Underline.bmp", 24, 24)                                                                         \
    X(Edit_Color, "Color.bmp", 180, 90)

// res/tavDraw/, the board's close and rotate icons.
#define TAV_DRAW_SKINS(X)                                                                                              \
    X(Draw_TeachClose, "TeachClose.png", 20, 20)                                                                       \
    X(Draw_Rotate, "Rotate.png", 20, 20)

// res/tavDraw/, the board's text bar: style buttons and the colour palette.
#define TAV_TEXTBAR_SKINS(X)                                                                                           \
    X(TextBar_Bold, "Bold.bmp", 22, 22)                                                                                \
    X(TextBar_UnderLine, "UnderLine.bmp", 22, 22)                                                                      \
    X(TextBar_Italics, "Italics.bmp", 22, 22)                                                                          \
    X(TextBar_Color, "color.bmp", 22, 22)                                                                              \
    X(TextBar_Palette, "color1.bmp", 135, 30)

// res/tavCamera/, the document camera's close button and the camera windows' move cursor.
#define TAV_CAMERA_SKINS(X)                                                                                            \
    X(Camera_Close, "Close.bmp", 20, 16)                                                                               \
    X(Camera_MoveCursor, "MoveCursor.png", 32, 32)

// res/tavPlayer/, the player windows' close button and the video window's buttons.
#define TAV_PLAYER_SKINS(X)                                                                                            \
    X(Player_Close, "Close.bmp", 20, 16)                                                                               \
    X(Player_Play, "Play.bmp", 30, 30)                                                                                 \
    X(Player_Pause, "Pause.bmp", 30, 30)                                                                               \
    X(Player_Stop, "Stop.bmp", 30, 30)                                                                                 \
    X(Player_Audio, "Audio.bmp", 30, 30)                                                                               \
    X(Player_Audio2, "Audio2.bmp", 30, 30)
