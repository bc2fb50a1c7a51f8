cmake_minimum_required(VERSION 3.25)

# Tests cmake/CheckTranslations.cmake on a small tree: complete, it must
# pass; with gaps planted in its catalogues and code, it must fail naming
# each gap and nothing else.
#
#   cmake -DWORK_DIR=<scratch folder> -P cmake/CheckTranslationsTest.cmake

set(check "${CMAKE_CURRENT_LIST_DIR}/CheckTranslations.cmake")
set(tree "${WORK_DIR}/translations-fixture")
file(REMOVE_RECURSE "${tree}")
file(MAKE_DIRECTORY "${tree}/po" "${tree}/src/app" "${tree}/src/tools")

# Runs the check on the tree and fails this test unless the check passes
# or fails as expected; gives the check's output.
function(check_tree expected_to_pass output_var)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${check}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected_to_pass AND NOT result EQUAL 0)
        message(FATAL_ERROR "the complete tree fails the check:\n${out}${err}")
    elseif(NOT expected_to_pass AND result EQUAL 0)
        message(FATAL_ERROR "the check passed a tree with planted gaps:\n${out}${err}")
    endif()
    set(${output_var} "${out}${err}" PARENT_SCOPE)
endfunction()

set(header "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n")
# Texts with ";" and brackets, a context, a plural, a text over two lines
# and an obsolete entry, all translated.
set(entries "
# A section comment.
msgid \"Nuova pagina\"
msgstr \"New page\"

msgid \"[Punti; righe]\"
msgstr \"[Points; lines]\"

msgctxt \"Prova\"
msgid \"Apri\"
msgstr \"Open\"

msgid \"\"
\"[ il primo canale\\n\"
\"come asse X]\"
msgstr \"\"
\"[ the first channel\\n\"
\"as X axis]\"

msgid \"canale\"
msgid_plural \"canali\"
msgstr[0] \"channel\"
msgstr[1] \"channels\"

#~ msgid \"Vecchia\"
#~ msgstr \"\"
")
file(WRITE "${tree}/po/en.po" "${header}${entries}")
file(WRITE "${tree}/po/de.po" "${header}${entries}")
file(WRITE "${tree}/src/app/Window.cpp" "void Window::build() {
    setWindowTitle(ui(\"Nuova pagina\"));
    m_texts.withText(new QLabel, \"[Punti; righe]\");
    label->setText(QString::fromStdString(shell::localiseInContext(\"Prova\", \"Apri\", 2)));
    m_texts.bindText(label, \"[ il primo canale\\ncome asse X]\");
    const char* notShown = \"Non cercato\";
}
")
file(WRITE "${tree}/src/tools/Messages.h" "inline constexpr std::string_view kFileName = \"Non cercato.set\";\n")

check_tree(TRUE output)

# The gaps: untranslated and fuzzy entries, texts of the code missing from
# one catalogue or both, a tools message missing from both.
file(APPEND "${tree}/po/en.po" "
msgid \"Vuota\"
msgstr \"\"

#, fuzzy
msgid \"Incerta\"
msgstr \"Uncertain\"

msgid \"Solo inglese\"
msgstr \"English only\"
")
file(APPEND "${tree}/po/de.po" "
msgid \"Vuota\"
msgstr \"Leer\"

#, fuzzy, c-format
msgid \"Incerta\"
msgstr \"Unsicher\"
")
file(APPEND "${tree}/src/app/Window.cpp" "void Window::more() {
    m_texts.bindTitle(this, \"Solo inglese\");
    showToolMessage(this, toolText(\"Assente\"));
}
")
file(APPEND "${tree}/src/tools/Messages.h"
     "inline constexpr std::string_view kPlantedMessage = \"Messaggio; mancante\";\n")

check_tree(FALSE output)
message("${output}")
set(expected
    "po/en.po:31: no translation: \"Vuota\""
    "po/en.po:35: fuzzy translation: \"Incerta\""
    "src/app/Window.cpp:10: not in po/en.po: \"Assente\""
    "src/tools/Messages.h:2: not in po/en.po: \"Messaggio@ mancante\""
    "po/de.po:35: fuzzy translation: \"Incerta\""
    "src/app/Window.cpp:9: not in po/de.po: \"Solo inglese\""
    "src/app/Window.cpp:10: not in po/de.po: \"Assente\""
    "src/tools/Messages.h:2: not in po/de.po: \"Messaggio@ mancante\""
    "gaps: 8")
foreach(line IN LISTS expected)
    string(REPLACE "@" ";" line "${line}")  # ";" would split the list above
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report: ${line}")
    endif()
endforeach()
foreach(wrong "Nuova pagina" "Punti" "Apri" "primo canale" "canale\"" "Vecchia" "Non cercato" "\"Leer\"")
    string(FIND "${output}" "${wrong}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the check reported a text that has no gap: ${wrong}")
    endif()
endforeach()
