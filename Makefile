# The two commands of the README's quick start.
#   make run   installs what is missing, builds and starts Kelvador
#   make test  installs what is missing, builds and runs every test, then
#              runs the whole suite again under AddressSanitizer + UBSan (leak
#              checks on), the threaded tests under ThreadSanitizer, and runs
#              each fuzzer once over its corpus
# Also:
#   make check builds what changed (release) and runs every test but those
#              labelled slow (whole matrices) and package: the quick loop
#              while editing
#   make package builds the Debian package build/release/kelvador_<version>_<arch>.deb
#   make balance writes docs/balance.html again from the shipped data
.PHONY: run test check build package balance bench fuzz clean format

JOBS ?= $(shell nproc)

build:
	@tools/setup.sh
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	@tools/run.sh build/release/program/kelvador

check: build
	ctest --preset check -j $(JOBS)

test: build
	ctest --preset release -j $(JOBS)
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	tools/fuzz.sh build/fuzz --corpus-only

package: build
	cmake --build --preset release --target package

balance:
	@tools/setup.sh
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target kelvador-sim
	tools/balance.sh build/release/program/kelvador-sim docs/balance.html

bench: build
	tools/bench.sh build/release

fuzz:
	@tools/setup.sh
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	tools/fuzz.sh build/fuzz $(or $(SECONDS),600)

format:
	find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
