#!/bin/sh
# fake-clone.sh SOURCE CLONE: a clone at CLONE with the scripts under test
# taken from SOURCE; what they call is replaced by stand-ins that say how
# they were called: scripts/build names the build folder it would fill,
# qn-device and ctest say where they ran and with what.
set -e
source=$1 clone=$2
rm -rf "$clone"
mkdir -p "$clone/scripts" "$clone/build/bin" "$clone/stand-ins"
cp "$source/scripts/run" "$source/scripts/test" "$clone/scripts/"
cat >"$clone/scripts/build" <<'STAND_IN'
#!/bin/sh
case "$1" in asan|tsan) echo "build-$1" ;; *) echo build ;; esac
STAND_IN
for program in build/bin/qn-device stand-ins/ctest; do
  printf '#!/bin/sh\necho "%s in $PWD: $*"\n' "${program##*/}" >"$clone/$program"
done
chmod +x "$clone/scripts/build" "$clone/build/bin/qn-device" "$clone/stand-ins/ctest"
