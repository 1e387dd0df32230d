// The product tree of the assembly walk.
#include "catia5/helper_library/catia5_product.h"

#include <cstdio>
#include <utility>

Catia5_product::~Catia5_product() { forget_children(); }

void Catia5_product::forget_children() {
  for (Catia5_product* child : children) delete child;
  children.clear();
  child_count = 0;
}

void Catia5_product::set(CATUnicodeString name) {
  file_name = std::move(name);
  forget_children();
}

void Catia5_product::set_detail_gco_id(int id) { detail_gco_id = id; }

Catia5_product* Catia5_product::add(CATUnicodeString name, CATUnicodeString file, CATIProduct*& product_in) {
  auto* child = new Catia5_product;
  child->detail_name = name;
  child->reference_name = std::move(name);
  child->file_name = std::move(file);
  child->product = product_in;
  children.push_back(child);
  child_count = static_cast<int>(children.size());
  return child;
}

void Catia5_product::add_instance(CATUnicodeString instance_name, int gco_id) {
  instance_names.Append(instance_name);
  instance_gco_ids.push_back(gco_id);
}

void Catia5_product::modify_det_name(CATUnicodeString name) { detail_name = std::move(name); }

int Catia5_product::find(int depth, CATUnicodeString name, CATUnicodeString file, int& gco_id,
                         Catia5_product*& found) {
  found = nullptr;
  int result = -1;
  if (depth > 0 && name == reference_name) {
    result = name == detail_name ? 1 : -1;
    gco_id = detail_gco_id;
    if (file_name.IsNull() || file_name == file) {
      found = this;
      result = 2;
    }
  }
  for (Catia5_product* child : children) {
    if (result == 2) break;
    if (!child) continue;
    const int saved_id = gco_id;
    const int saved_result = result;
    const int child_result = child->find(depth + 1, name, file, gco_id, found);
    if (child_result == -1) {
      gco_id = saved_id;
      result = saved_result;
    } else {
      result = child_result;
    }
  }
  return result;
}

int Catia5_product::find_ditto_gco_id(CATUnicodeString instance_name, CATIProduct*& product_in) {
  for (int i = 1; i <= instance_names.Size(); ++i) {
    if (instance_names[i] == instance_name && product == product_in) {
      const int id = instance_gco_ids[static_cast<std::size_t>(i - 1)];
      if (id != -1) return id;
      break;
    }
  }
  for (Catia5_product* child : children) {
    if (!child) continue;
    const int id = child->find_ditto_gco_id(instance_name, product_in);
    if (id >= 0) return id;
  }
  return -1;
}

CATUnicodeString Catia5_product::find_file_name(CATUnicodeString instance_name) {
  CATUnicodeString result;
  if (instance_names.Locate(instance_name) != 0) result = file_name;
  for (Catia5_product* child : children) {
    if (!result.IsNull()) break;
    if (child) result = child->find_file_name(instance_name);
  }
  return result;
}

void Catia5_product::print(int depth) {
  for (int i = 0; i < depth; ++i) std::fputs("     ", stdout);
  for (int i = 1; i <= instance_names.Size(); ++i)
    std::printf("%s(%s) : %s : %d\n", detail_name.ConvertToChar(), instance_names[i].ConvertToChar(),
                file_name.ConvertToChar(), detail_gco_id);
  for (Catia5_product* child : children)
    if (child) child->print(depth + 1);
  std::fflush(stdout);
}
