# make run: set up, build and start leafturn.  make test: set up, build and run every test.
# make check: build and run the fast tests.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean install package

all: build

deps:
	@sh tools/install-deps.sh

# The program looks for its modules under the prefix it is configured with (see install).
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: configure
	cmake --build $(BUILD) --target leafturn
	./$(BUILD)/leafturn

test: build
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)

# The fast tests alone, in a few seconds, in a tree `make build` has set up: every test but
# those labelled e2e (the program in a pseudo-terminal, a private scheduler) and the package's.
check:
	cmake --build $(BUILD)
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc) -LE 'e2e|package'
.PHONY: check

# Installs into PREFIX (default /usr/local), under DESTDIR when it is set.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD)

# The Debian package, build/leafturn_2.5.1_<arch>.deb, made from a build of its own for /usr
# (build/deb), where the package puts the program's modules.
package: deps
	cmake -S . -B $(BUILD)/deb -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_FLAGS)
	cmake --build $(BUILD)/deb --target leafturn leafturn_cups_module leafturn_pages_module \
	  manpage changelog
	cpack --config $(BUILD)/deb/CPackConfig.cmake -G DEB -B $(BUILD)

clean:
	rm -rf $(BUILD)

# clang-tidy over src/ with the checks of .clang-tidy.
tidy: configure
	sh tools/run-clang-tidy.sh $(BUILD)
.PHONY: tidy

# clang-format --dry-run over every C++ file of the tree.
format-check: deps
	sh tools/check-format.sh
.PHONY: format-check

# libFuzzer targets, each for FUZZ_SECONDS (default 30).
fuzz: deps
	sh tools/run-fuzzers.sh
.PHONY: fuzz

# Renders the program's real screens into docs/*.svg (a private CUPS printer when run as root).
docs: build
	cmake --build $(BUILD) --target docs
.PHONY: docs
