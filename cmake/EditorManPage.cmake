# Writes the manual page tablo-editor(1) from `tablo-editor --help` (which needs no display).
#   cmake -DPROGRAM=tablo-editor -DVERSION=x.y.z -DOUT=tablo-editor.1 -P EditorManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
# roff: backslashes as themselves, minus signs, no line beginning with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUT} ".TH TABLO\\-EDITOR 1 \"\" \"tablo ${VERSION}\" \"Tablo\"
.SH ИМЯ
tablo\\-editor \\- редактор маршрутов, остановок, сценариев табло и шрифтов Tablo
.SH ОПИСАНИЕ
Настольный редактор: окно проекта, редактор маршрута, база данных остановок, редактор сценариев табло,
редактор шрифтов и подготовка файлов для записи на флэш\\-диск контроллера автобуса.
Файл, открытый двойным щелчком в файловом менеджере, открывается в редакторе своего типа.
.SH ВЫЗОВ
.nf
${help}.fi
.SH ПАПКА ПРОГРАММЫ
Как у
.BR tablo (1):
параметр \\-\\-program\\-dir, иначе текущая папка; установленная программа без Tablo.ini в текущей папке
работает на папке пользователя ~/.local/share/tablo. Какая папка в работе, показывает «Справка» → «О программе».
.SH СМ. ТАКЖЕ
.BR tablo (1)
")
