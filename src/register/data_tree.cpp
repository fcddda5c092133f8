// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The classbook developers
// The register's data tree: the file room's handle, held so that copies share the open root
// as the file room's own copies do.
#include "register/data_tree.hpp"

namespace classbook::reg {

DataTree::DataTree(std::filesystem::path root)
    : files_(std::make_unique<Files>(Files{files::DataTree(std::move(root))})) {}
DataTree::DataTree(std::unique_ptr<Files> files) : files_(std::move(files)) {}
DataTree::DataTree(const DataTree& other) : files_(std::make_unique<Files>(*other.files_)) {}
DataTree& DataTree::operator=(const DataTree& other) {
  if (this != &other) files_ = std::make_unique<Files>(*other.files_);
  return *this;
}
DataTree::DataTree(DataTree&&) noexcept = default;
DataTree& DataTree::operator=(DataTree&&) noexcept = default;
DataTree::~DataTree() = default;

const std::filesystem::path& DataTree::root() const {
  return files_->tree.root();
}

void DataTree::on_lock_wait(LockWait told) {
  files_->tree.on_lock_wait(std::move(told));
}

}  // namespace classbook::reg
