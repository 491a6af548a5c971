# Makes the generated getNamedResourceOriginalFilename answer null for a null name
# instead of handing it to strcmp. Fails loudly if juceaide's output changes shape.
file (GLOB sources "${FOLDER}/BinaryData*.cpp")

set (unguarded "if (strcmp (namedResourceList[i], resourceNameUTF8) == 0)")
set (guarded "if (resourceNameUTF8 != nullptr && strcmp (namedResourceList[i], resourceNameUTF8) == 0)")
set (found FALSE)

foreach (source IN LISTS sources)
    file (READ "${source}" text)
    string (FIND "${text}" "${guarded}" alreadyGuarded)
    if (NOT alreadyGuarded EQUAL -1)
        set (found TRUE)
        continue()
    endif()
    string (FIND "${text}" "${unguarded}" position)
    if (NOT position EQUAL -1)
        string (REPLACE "${unguarded}" "${guarded}" text "${text}")
        file (WRITE "${source}" "${text}")
        set (found TRUE)
    endif()
endforeach()

if (NOT found)
    message (FATAL_ERROR "No resource lookup to guard in ${FOLDER}")
endif()
