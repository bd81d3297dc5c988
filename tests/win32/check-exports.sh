#!/usr/bin/env bash
# Checks the binary face of the built module: it exports exactly the names listed in the
# module's .def, undecorated, each a WINAPI function; its import library gives WINAPI callers
# the decorated symbols; and it imports only DLLs of the platform itself (those the Wine prefix
# carries in its system folder), none of the compiler's runtime DLLs; and the desktop hook's
# shared data lies in a section with the shared attribute.
# Usage: check-exports.sh <objdump> <nm> <tzrapi.dll> <import library> <module .def>
#                         <link .def> <system folder>
set -euo pipefail
objdump=$1 nm=$2 dll=$3 implib=$4 def=$5 link_def=$6 system=$7
status=0
fail() { echo "FAIL: $*"; status=1; }

# The export entries of a .def: "name[@N][ = internal] [keywords]", comments removed.
entries() {
    sed -e 's/;.*//' "$1" | awk '
        /^[ \t]*(LIBRARY|NAME|DESCRIPTION|STACKSIZE|HEAPSIZE|VERSION|SECTIONS|IMPORTS)([ \t]|$)/ { on = 0; next }
        /^[ \t]*EXPORTS([ \t]|$)/ { on = 1; next }
        on && NF { print }'
}

# The bytes of arguments each export takes off the stack, which is what its callers push: a
# class id passed by value is 16 of them. A change here breaks every client of the export.
expected_argument_bytes="
DllGetClassObject 12
DllCanUnloadNow 0
DllRegisterServer 0
DllUnregisterServer 0
ZVGetResourceVersion 8
ZVDisplayNameFromClassID 24
ZVGetCMConfigInfo 8
ZVSerializeDesktopIcons 8
ZVEnumSchemes 8
ZVGetSystemScheme 4
ZVGetSystemDeviceScheme 8
ZVGeneratePersistObjectFromPath 12
ZVApplyZvsFile 4
ZVEnumerateCard 0
ZVFetchEnumerateKey 4
"

listed=$(entries "$def" | awk '{ sub(/[=@].*/, "", $1); print $1 }' | sort)
dump=$("$objdump" -p "$dll")
exported=$(printf '%s\n' "$dump" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
    on && /^[ \t]*$/ { on = 0 }
    on { print $NF }' | sort)

if [ "$listed" != "$exported" ]; then
    fail "the module's exports differ from the .def (< listed, > exported):"
    diff <(printf '%s\n' "$listed") <(printf '%s\n' "$exported") | grep '^[<>]' || true
fi
for name in $exported; do
    case $name in *@*) fail "export $name is decorated" ;; esac
done

# Every listed name is a stdcall function of the system: the link .def carries its decoration.
# Unless it is PRIVATE, the import library holds the decorated import symbol.
implib_symbols=$("$nm" "$implib" 2>/dev/null | awk '$2 == "I" { print $3 }')
while read -r entry; do
    name=${entry%%[ =@]*}
    decorated=$(printf '%s\n' "$entry" | awk '{ print $1 }')
    case $decorated in
    *@[0-9]*) ;;
    *) fail "export $name is not a WINAPI (stdcall) function of the system's code"; continue ;;
    esac
    expected=$(awk -v n="$name" '$1 == n { print $2 }' <<<"$expected_argument_bytes")
    if [ -z "$expected" ]; then
        fail "export $name has no expected argument size in this check"
    elif [ "${decorated##*@}" != "$expected" ]; then
        fail "export $name takes ${decorated##*@} bytes of arguments, its callers push $expected"
    fi
    case " $entry " in
    *" PRIVATE "*) ;;
    *) grep -qx "__imp__$decorated" <<<"$implib_symbols" ||
        fail "the import library lacks __imp__$decorated" ;;
    esac
done < <(entries "$link_def")

# The desktop hook's handle and armed request live in a section that every process loading the
# module shares: the .shared section has the shared attribute, and each of those variables lies
# in it by the module's symbol table (its section numbers count from 1, the headers' from 0).
sections=$("$objdump" -h "$dll")
if ! printf '%s\n' "$sections" | grep -A1 -E '^[[:space:]]*[0-9]+[[:space:]]+\.shared[[:space:]]' |
    grep -q 'SHARED'; then
    fail "the module has no .shared section with the shared attribute"
fi
shared_number=$(printf '%s\n' "$sections" | awk '$2 == ".shared" { print $1 + 1; exit }')
symbols=$("$objdump" -t -C "$dll")
for variable in g_shellHook g_armedKind g_armedPath; do
    # "[ n](sec  s)(fl ..)(ty ..)(scl ..) (nx ..) 0xvalue name"; a name in a namespace ends in
    # "::variable".
    numbers=$(printf '%s\n' "$symbols" | awk -v v="$variable" '
        /^\[ *[0-9]+\]\(sec +-?[0-9]+\)/ {
            name = $0
            sub(/^.* 0x[0-9a-fA-F]+ /, "", name)
            if (name != v && name != "_" v && substr(name, length(name) - length(v) - 1) != "::" v)
                next
            number = $0
            sub(/^\[ *[0-9]+\]\(sec +/, "", number)
            sub(/\).*/, "", number)
            print number
        }' | sort -u)
    if [ -z "$numbers" ]; then
        fail "the module's symbol table has no $variable"
    elif [ "$numbers" != "${shared_number:-none}" ]; then
        fail "$variable does not lie in the .shared section (section $(echo $numbers), .shared is ${shared_number:-missing})"
    fi
done

imports=$(printf '%s\n' "$dump" | awk '/^[ \t]*DLL Name:/ { print $3 }' | sort -fu)
for dll_name in $imports; do
    if [ -z "$(find "$system" -maxdepth 1 -iname "$dll_name" -print -quit)" ]; then
        fail "the module imports $dll_name, which is not a DLL of the platform"
    fi
done

echo "exports: $(echo $exported)"
echo "imports: $(echo $imports)"
exit $status
