# cmake -DCMARK=... -DSOURCE=guide.md -DOUTPUT=guide.html -P make_guide.cmake
# cmark writes the body; the page around it declares UTF-8, which browsers and the window's
# viewer need to read the Russian text. --unsafe keeps the raw <a name> anchors that F1 opens.
execute_process(COMMAND ${CMARK} --unsafe ${SOURCE}
    OUTPUT_VARIABLE body
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmark failed on ${SOURCE}: ${result}")
endif()
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"ru\">
<head>
<meta charset=\"utf-8\">
<title>Руководство пользователя Quillmark</title>
</head>
<body>
${body}</body>
</html>
")
